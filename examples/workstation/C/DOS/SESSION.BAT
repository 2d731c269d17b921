@ECHO OFF
REM The session job: each step runs when its tool is on F:\PUBLIC.
IF NOT EXIST F:\PUBLIC\MENUCOMP.EXE GOTO NOMENU
ECHO Menu compiler found.
:NOMENU
IF NOT EXIST F:\PUBLIC\ZAVEL_P.EXE GOTO END
ECHO Profile program found.
:END
