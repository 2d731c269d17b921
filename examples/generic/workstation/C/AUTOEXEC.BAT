@ECHO OFF
REM Start-up of the example generic-login workstation: GNGATE shows the
REM login screen, runs GLOGIN with the login name and types the password
REM ahead for it (mode 0); three attempts. After the login Z_LOGIN holds the
REM name, and the post-login command from C:\NET\ZAVEL.SRV waits for the
REM prompt.
C:\NET\GNGATE GLOGIN -A3 -M0 -PC:\NET
IF ERRORLEVEL 1 GOTO NOLOGIN
ECHO Logged in as %Z_LOGIN%.
GOTO END
:NOLOGIN
ECHO Not logged in.
:END
