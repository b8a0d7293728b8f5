; The Windows installer: gyrelle.scr into the folder the Screen Saver list reads, the choice
; of making it the current user's screen saver, and an entry in Apps & features whose
; uninstaller takes back what was added and nothing else (the user's gyrelle.ini stays).
;
; makensis -DVERSION=1.0.0 -DSCR=path\gyrelle.scr -DSCR_KB=size -DICON=path\gyrelle.ico
;   -DLICENSES=path -DPUBLISHER=... -DCOPYRIGHT=... -DHOMEPAGE=... -DBUGS=... -DOUTFILE=setup.exe
;   LICENSES: a folder of LICENSE.txt (Gyrelle's) and, in licenses\, the notices of the
;   runtime libraries linked into gyrelle.scr, all with CRLF line ends. The metadata comes
;   from packaging/release.env (cmake/Packaging.cmake): a HOMEPAGE or BUGS left empty, as in
;   a test build, is left out.
;   Silent: setup.exe /S, and /NOCURRENT to leave the current screen saver as it is.
;   Silent uninstall: uninstall.exe /S (the QuietUninstallString), which hands over to a copy
;   of itself and returns at once; uninstall.exe /S _?=INSTALL_FOLDER waits and tells.
;   Exit codes: 0 done; 3010 done but for a file another program holds, which Windows
;   replaces or removes at the next restart; 2 stopped, as that file could not even be left
;   to the restart, with the Apps & features entry and the current saver as they were;
;   1 cancelled.

Unicode true
SetCompressor /SOLID lzma
; The installer writes into the Windows folder and HKLM; the saver itself never asks for
; more than the user has, so its settings file keeps going to the VirtualStore.
RequestExecutionLevel admin
; Drawn at the screen's DPI, not stretched from 96 DPI by Windows.
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"

!define PRODUCT "Gyrelle"
; Each -D of the command line above: a build without one stops.
!macro Required name
    !ifndef ${name}
        !error "-D${name}= is missing"
    !endif
!macroend
!insertmacro Required VERSION
!insertmacro Required SCR
!insertmacro Required ICON
!insertmacro Required LICENSES
!insertmacro Required PUBLISHER
!insertmacro Required COPYRIGHT
!insertmacro Required HOMEPAGE
!insertmacro Required BUGS
!insertmacro Required OUTFILE
!insertmacro Required SCR_KB
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Gyrelle"
!define DESKTOP_KEY "Control Panel\Desktop"
!define SPI_SETSCREENSAVEACTIVE 17
; Kept in the user's profile (without it the change lasts until they sign out) and announced.
!define SPIF_UPDATEINIFILE_SENDCHANGE 3

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; The uninstaller's home; the saver itself goes where the Screen Saver list looks.
InstallDir "$PROGRAMFILES\${PRODUCT}"
ShowInstDetails show
ShowUninstDetails show
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"

; The folder the Screen Saver list reads, as every program names it: on 64-bit Windows the
; 32-bit system folder is SysWOW64, which a 32-bit installer's $SYSDIR is redirected to but
; whose name 64-bit readers (Apps & features, the screen-saver start) need spelled out.
Var ScrFolder
!macro FindScrFolder
    ${If} ${RunningX64}
        StrCpy $ScrFolder "$WINDIR\SysWOW64"
    ${Else}
        StrCpy $ScrFolder "$SYSDIR"
    ${EndIf}
!macroend

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN
; One line on the page at every DPI: its check box is one line high.
!define MUI_FINISHPAGE_RUN_TEXT "Open the Screen Saver settings"
!define MUI_FINISHPAGE_RUN_FUNCTION OpenScreenSaverSettings
!define MUI_FINISHPAGE_TEXT_REBOOT "Gyrelle ${VERSION} is installed, but another program has \
    the old gyrelle.scr open: Windows puts the new one in its place when it restarts.$\r$\n$\r$\n\
    Restart now?"
!define MUI_FINISHPAGE_REBOOTLATER_DEFAULT
; The header once done, plain success or the restart still to come.
Var DoneText
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "$DoneText"
; The MIT License asks nothing of the one who installs: read, not agreed to.
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Gyrelle is free software under the MIT License: you need not \
    accept it to use Gyrelle. The notices of the libraries built into Gyrelle are installed with \
    it, in its licenses folder."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${LICENSES}\LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
; The details stay up, to be read, until Next.
!define MUI_FINISHPAGE_NOAUTOCLOSE
!insertmacro MUI_PAGE_FINISH
; The saver is not in the folder the page shows, which holds only the uninstaller and licences.
!define MUI_UNCONFIRMPAGE_TEXT_TOP "This removes the screen saver, gyrelle.scr, from $ScrFolder, \
    and its uninstaller and licences from the folder below. Your Gyrelle settings (gyrelle.ini) \
    are kept."
!define MUI_UNCONFIRMPAGE_TEXT_LOCATION "Uninstaller:"
!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "$DoneText"
!insertmacro MUI_UNPAGE_INSTFILES
; The details stay up here too; the finish page after them says whether a restart is to come.
!define MUI_UNFINISHPAGE_NOAUTOCLOSE
!define MUI_FINISHPAGE_TEXT_REBOOT "Gyrelle is uninstalled, but another program has gyrelle.scr \
    open: Windows removes it when it restarts.$\r$\n$\r$\nRestart now?"
!define MUI_FINISHPAGE_REBOOTLATER_DEFAULT
!insertmacro MUI_UNPAGE_FINISH
!insertmacro MUI_LANGUAGE "English"

; The notices of the libraries linked into gyrelle.scr (packaging/windows/licenses), each
; given to command with the folder in front of its name.
!macro ForEachNotice command folder
    ${command} "${folder}mingw-w64-runtime.txt"
    ${command} "${folder}winpthreads.txt"
    ${command} "${folder}gcc-runtime.txt"
    ${command} "${folder}GPL-3.0.txt"
!macroend

!addincludedir "${__FILEDIR__}" ; its helpers beside it, wherever makensis runs
!include "running.nsh"
!insertmacro GyrelleRunningFunctions ""
!insertmacro GyrelleRunningFunctions "un."
!include "restart.nsh"

Function .onInit
    !insertmacro FindScrFolder
    StrCpy $DoneText "$(MUI_TEXT_FINISH_SUBTITLE)"
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/NOCURRENT" $1
    ${IfNot} ${Errors}
        SectionSetFlags 1 0
    ${EndIf}
FunctionEnd

Section "Gyrelle screen saver (required)" SecSaver
    SectionIn RO
    AddSize ${SCR_KB} ; the saver's File is in a function, which the page's sum leaves out
    Call EndRunningGyrelle
    Call InstallSaverFile
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    File "${LICENSES}\LICENSE.txt"
    SetOutPath "$INSTDIR\licenses"
    !insertmacro ForEachNotice File "${LICENSES}\licenses\"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    ; Apps & features' support information, where the release names it.
    !if "${HOMEPAGE}" != ""
        WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
        WriteRegStr HKLM "${UNINSTALL_KEY}" "URLUpdateInfo" "${HOMEPAGE}"
    !endif
    !if "${BUGS}" != ""
        WriteRegStr HKLM "${UNINSTALL_KEY}" "HelpLink" "${BUGS}"
        WriteRegStr HKLM "${UNINSTALL_KEY}" "Contact" "${BUGS}"
    !endif
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$ScrFolder\gyrelle.scr,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$ScrFolder" "/M=gyrelle.scr /S=0K /G=0" $0 $1 $2
    ${GetSize} "$INSTDIR" "/S=0K /G=0" $1 $2 $3
    IntOp $0 $0 + $1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Make Gyrelle my screen saver" SecCurrent
    WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$ScrFolder\gyrelle.scr"
    ; Turns the saver on and tells the running session, as choosing it in the settings does.
    System::Call 'user32::SystemParametersInfoW(i ${SPI_SETSCREENSAVEACTIVE}, i 1, p 0, \
        i ${SPIF_UPDATEINIFILE_SENDCHANGE})'
SectionEnd

Function .onInstSuccess
    !insertmacro ExitCodeForRestart
FunctionEnd

Function OpenScreenSaverSettings
    Exec '"$SYSDIR\control.exe" desk.cpl,,@screensaver'
FunctionEnd

Function un.onInit
    !insertmacro FindScrFolder
    StrCpy $DoneText "$(MUI_UNTEXT_FINISH_SUBTITLE)"
FunctionEnd

; True when the current screen saver is our file, however the path is spelled: the folder's
; real name or the name a 32-bit program sees, in any case.
!macro NamesOurSaver value result
    StrCpy ${result} 0
    ${If} ${value} == "$ScrFolder\gyrelle.scr"
    ${OrIf} ${value} == "$SYSDIR\gyrelle.scr"
        StrCpy ${result} 1
    ${EndIf}
!macroend

; Nothing of ours is taken back before the saver is gone or Windows is set to remove it, so
; the entry stays for as long as anything is left that nothing else would remove.
Section "Uninstall"
    Call un.EndRunningGyrelle
    ; A copy an upgrade left for the restart first: it would come back as gyrelle.scr.
    StrCpy $R0 "${STAGED_SCR}"
    Call un.RemoveNowOrAtRestart
    StrCpy $R0 "$ScrFolder\gyrelle.scr"
    Call un.RemoveNowOrAtRestart
    ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    !insertmacro NamesOurSaver $0 $1
    ${If} $1 == 1
        DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${EndIf}
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    !insertmacro ForEachNotice Delete "$INSTDIR\licenses\"
    RMDir "$INSTDIR\licenses"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd

Function un.onUninstSuccess
    !insertmacro ExitCodeForRestart
FunctionEnd
