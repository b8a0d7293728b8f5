; Replacing and removing gyrelle.scr when another program has it open (running Gyrelles are
; ended first): Windows does it at the next restart. Neither reports plain success then: the
; reboot flag is set, said in the details and on the finish page, and the exit code is 3010
; (ERROR_SUCCESS_REBOOT_REQUIRED, as Windows Installer's); where even that cannot be arranged,
; the setup stops (exit code 2) before it takes anything else back or adds anything.

!define MOVEFILE_REPLACE_EXISTING 1
!define MOVEFILE_DELAY_UNTIL_REBOOT 4
!define ERROR_SUCCESS_REBOOT_REQUIRED 3010

; Where the new file waits for the restart; not a .scr, so the Screen Saver list leaves it out.
!define STAGED_SCR "$ScrFolder\gyrelle.scr.new"

!macro StopWithMessage text
    MessageBox MB_OK|MB_ICONSTOP "${text}" /SD IDOK
    Abort "${text}"
!macroend

; Puts the saver into $ScrFolder now, or at the next restart when the old one is held.
Function InstallSaverFile
    SetOutPath "$ScrFolder"
    ; For the two File commands below (a setting of the build): a file that cannot be written
    ; sets the error flag, where "on" asks Abort, Retry or Ignore.
    SetOverwrite try
    ClearErrors
    File "/oname=gyrelle.scr" "${SCR}"
    ${IfNot} ${Errors}
        ; An earlier setup's copy waiting for the restart would take this one's place.
        Delete "${STAGED_SCR}"
        Return
    ${EndIf}
    File "/oname=gyrelle.scr.new" "${SCR}"
    SetOverwrite on
    ${If} ${Errors}
        !insertmacro StopWithMessage "gyrelle.scr could not be written into $ScrFolder."
    ${EndIf}
    System::Call 'kernel32::MoveFileExW(w "${STAGED_SCR}", w "$ScrFolder\gyrelle.scr", \
        i ${MOVEFILE_DELAY_UNTIL_REBOOT}|${MOVEFILE_REPLACE_EXISTING}) i .r0'
    ${If} $0 = 0
        Delete "${STAGED_SCR}"
        !insertmacro StopWithMessage "$ScrFolder\gyrelle.scr is in use by another program and \
            could not be replaced. Close that program and run the setup again."
    ${EndIf}
    SetRebootFlag true
    StrCpy $DoneText "Done but for gyrelle.scr, which Windows replaces when it restarts."
    DetailPrint "$ScrFolder\gyrelle.scr is in use by another program: Windows replaces it \
        with the new one when it restarts."
FunctionEnd

; Deletes file $R0 now, or at the next restart when another program holds it.
Function un.RemoveNowOrAtRestart
    Delete "$R0"
    ${IfNot} ${FileExists} "$R0"
        Return
    ${EndIf}
    System::Call 'kernel32::MoveFileExW(w R0, p 0, i ${MOVEFILE_DELAY_UNTIL_REBOOT}) i .R1'
    ${If} $R1 = 0
        !insertmacro StopWithMessage "$R0 is in use by another program and could not be \
            removed. Close that program and run the uninstall again."
    ${EndIf}
    SetRebootFlag true
    StrCpy $DoneText "Done but for gyrelle.scr, which Windows removes when it restarts."
    DetailPrint "$R0 is in use by another program: Windows removes it when it restarts."
FunctionEnd

!macro ExitCodeForRestart
    ${If} ${RebootFlag}
        SetErrorLevel ${ERROR_SUCCESS_REBOOT_REQUIRED}
    ${EndIf}
!macroend
