@ECHO OFF
REM Start-up of the example LAN Manager workstation: LOGON asks for the
REM password, NET USE links G: to the department share.
C:\NET\LOGON SMITH
IF ERRORLEVEL 1 GOTO NOLOGON
C:\NET\NET USE G: \\FS1\DATA
IF ERRORLEVEL 1 GOTO NOUSE
C:\NET\NET USE
IF EXIST G:\PROJECTS\README.TXT ECHO The department share is on G:.
GOTO END
:NOLOGON
ECHO Not logged on.
GOTO END
:NOUSE
ECHO G: is not linked.
:END
ECHO Ready.
