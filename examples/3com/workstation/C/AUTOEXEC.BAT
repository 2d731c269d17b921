@ECHO OFF
REM Start-up of the example 3Com workstation: TCGATE shows the login screen
REM and runs LOGON with the user and the password (user security, mode 0).
REM The post-login command from C:\NET\ZAVEL.SRV then waits for the prompt.
C:\NET\TCGATE
IF ERRORLEVEL 1 GOTO NOLOGON
ECHO Logged on.
GOTO END
:NOLOGON
ECHO Not logged on.
:END
