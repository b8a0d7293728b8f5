; Another program with a file open, for tests/package/windows-in-use.bash: it opens the file
; named on its command line for reading, sharing it for reading only (as NSIS opens files), so
; that the file can be neither written nor deleted; says so with a file "held" beside itself,
; and lets go once a file "release" appears there.
Unicode true
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent
!include "FileFunc.nsh"
!include "LogicLib.nsh"

Section
    ${GetParameters} $0
    ClearErrors
    FileOpen $1 $0 r
    ${If} ${Errors}
        Quit
    ${EndIf}
    FileOpen $2 "$EXEDIR\held" w
    FileClose $2
    ${DoUntil} ${FileExists} "$EXEDIR\release"
        Sleep 100
    ${Loop}
    FileClose $1
SectionEnd
