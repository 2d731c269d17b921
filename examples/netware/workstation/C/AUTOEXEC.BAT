@ECHO OFF
REM Start-up of the example NetWare workstation: the shell attaches to FS1
REM and maps F: to its SYS volume; NWGATE shows the login screen and runs
REM LOGIN with the user and the password typed there.
C:\NET\NETX
IF ERRORLEVEL 1 GOTO NONET
F:
C:\NET\NWGATE
IF ERRORLEVEL 1 GOTO NOLOGIN
REM The user's session. The network tells ZAVEL_P who the user is, which
REM groups they are in and which station and server they use.
SET Z_CONFIG=F:\PUBLIC\CFG\
SET Z_FILEDIR=C:\TEMP\
F:\PUBLIC\ZAVEL_P.EXE
IF ERRORLEVEL 1 GOTO FAILED
CLS
CALL C:\TEMP\ZAVEL_O.BAT
GOTO END
:NONET
ECHO The NetWare shell did not start.
GOTO END
:NOLOGIN
ECHO Not logged in.
GOTO END
:FAILED
ECHO The profile program ended without a session.
:END
ECHO Ready.
