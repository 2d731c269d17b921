@ECHO OFF
REM Start-up of the example Directory Services workstation: the shell
REM attaches to FS1 and maps F: to its SYS volume; LOGIN logs SMITH in to
REM the directory (in the station's context SALES.ACME) and asks for the
REM password; LINK resolves the Directory Map LEDGER and links G: to it.
C:\NET\NETX
IF ERRORLEVEL 1 GOTO NONET
F:
F:\LOGIN\LOGIN SMITH
IF ERRORLEVEL 1 GOTO NOLOGIN
F:\PUBLIC\LINK INS G: @LEDGER -S
IF ERRORLEVEL 1 GOTO NOLINK
IF EXIST G:LEDGER.TXT ECHO The ledger directory FS1/DATA:\ACCOUNTS is on G:.
F:\PUBLIC\LINK DEL G:
GOTO END
:NONET
ECHO The NetWare shell did not start.
GOTO END
:NOLOGIN
ECHO Not logged in.
GOTO END
:NOLINK
ECHO G: is not linked.
:END
ECHO Ready.
