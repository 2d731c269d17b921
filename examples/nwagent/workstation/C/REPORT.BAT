@ECHO OFF
REM The bindery of every server PC01 sees, as text and as CSV.
C:\WINDOWS\WIN.COM C:\KOV\KOV.EXE /AUTO /TEXT:C:\BINDERY.TXT /CSV:C:\BINDERY.CSV
