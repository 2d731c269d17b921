; ZAVEL.PRG - Environment options: one can be chosen; its lines replace
; the usual ending that starts the menu runtime.
*^M Zavel menus
ZAVEL_M %1 %2 %3 %4 %5 %6 %7 %8 %9
ZAVEL_X
*^Q QD file manager
QD %1 %2 %3 %4 %5 %6 %7 %8 %9 -x
*^D DOS prompt
ECHO Type ZAVEL_M to start the menus.
