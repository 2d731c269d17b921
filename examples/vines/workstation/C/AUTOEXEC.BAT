@ECHO OFF
REM Start-up of the example VINES workstation: SMITH is logged in to VINES;
REM LINK links G: to the file service DATA on FS1 and puts G: on the
REM search path, then takes both away again.
C:\NET\LINK INS G: \\FS1\DATA -S
IF ERRORLEVEL 1 GOTO NOLINK
IF EXIST G:\PROJECTS\README.TXT ECHO The department projects are on G:.
ECHO %PATH%
C:\NET\LINK DEL G:
IF NOT EXIST G:\PROJECTS\README.TXT ECHO G: is unlinked.
GOTO END
:NOLINK
ECHO G: is not linked.
:END
ECHO Ready.
