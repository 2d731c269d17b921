@ECHO OFF
REM The session job of the example workstation.
REM 1. The administrator's menus: compile every source, then turn one back
REM    into source (UTILS.SRC is kept as UTILS.BAK).
F:\PUBLIC\MENUCOMP.EXE F:\MENUS\*.SRC
IF ERRORLEVEL 1 GOTO MENUFAIL
F:\PUBLIC\MENUDCMP.EXE F:\MENUS\UTILS.DAT
GOTO PROFILE
:MENUFAIL
ECHO The menus did not compile.
:PROFILE
REM 2. The user's session: the profile program writes C:\TEMP\ZAVEL_O.BAT,
REM    which sets up the session and starts the menu runtime.
REM    This workstation has no network log-in, so the user's name and
REM    groups come from the environment.
SET Z_USER=SMITH
SET Z_GROUPS=STAFF
SET Z_CONFIG=F:\PUBLIC\CFG\
SET Z_FILEDIR=C:\TEMP\
SET Z_SERVER=FS1
F:\PUBLIC\ZAVEL_P.EXE
IF ERRORLEVEL 1 GOTO FAILED
CLS
ECHO Starting the session that ZAVEL_P wrote to C:\TEMP\ZAVEL_O.BAT ...
CALL C:\TEMP\ZAVEL_O.BAT
GOTO END
:FAILED
ECHO The profile program ended without a session.
:END
