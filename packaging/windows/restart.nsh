; Replacing and removing gyrelle.scr when another program has it open (running Gyrelles are
; ended first): Windows does it at the next restart. Neither reports plain success then: the
; reboot flag is set, said in the details and on the finish page, and the exit code is 3010
; (ERROR_SUCCESS_REBOOT_REQUIRED, as Windows Installer's); where even that cannot be arranged,
; the setup stops (exit code 2) before it takes anything else back or adds anything.
; Needs $ScrFolder and $DoneText; uses $R0 to $R6.

!include "WinCore.nsh" ; HKEY_LOCAL_MACHINE, ERROR_SUCCESS_REBOOT_REQUIRED
!define MOVEFILE_REPLACE_EXISTING 1
!define MOVEFILE_DELAY_UNTIL_REBOOT 4
!define /math MOVE_AT_RESTART_REPLACING ${MOVEFILE_DELAY_UNTIL_REBOOT} | ${MOVEFILE_REPLACE_EXISTING}
!define RRF_RT_REG_MULTI_SZ 0x20
!define SESSION_MANAGER "SYSTEM\CurrentControlSet\Control\Session Manager"

; Where the new file waits for the restart; not a .scr, so the Screen Saver list leaves it out.
!define STAGED_SCR "$ScrFolder\gyrelle.scr.new"

!macro StopWithMessage text
    MessageBox MB_OK|MB_ICONSTOP "${text}" /SD IDOK
    Abort "${text}"
!macroend

; Leaves the new file beside the old one, for Windows to put in its place at the restart.
Function PlaceAtRestart
    ; For the File command below (a setting of the build): a file that cannot be written sets
    ; the error flag, where "on" asks Abort, Retry or Ignore.
    SetOverwrite try
    ClearErrors
    File "/oname=gyrelle.scr.new" "${SCR}"
    SetOverwrite on
    ${If} ${Errors}
        !insertmacro StopWithMessage "gyrelle.scr could not be written into $ScrFolder."
    ${EndIf}
    System::Call 'kernel32::MoveFileExW(w "${STAGED_SCR}", w "$ScrFolder\gyrelle.scr", \
        i ${MOVE_AT_RESTART_REPLACING}) i .R1'
    ${If} $R1 = 0
        Delete "${STAGED_SCR}"
        !insertmacro StopWithMessage "Windows could not be set to put the new gyrelle.scr into \
            $ScrFolder when it restarts. Close the programs that use it and run the setup again."
    ${EndIf}
FunctionEnd

; $R1 moved past the string it points at.
Function NextString
    System::Call 'kernel32::lstrlenW(p R1) i .R2'
    IntOp $R2 $R2 + 1
    IntOp $R2 $R2 * 2
    IntPtrOp $R1 $R1 + $R2
FunctionEnd

; $R0: 1 when Windows is set to delete gyrelle.scr at the next restart (an uninstall found
; it held), else 0. The pending operations are pairs of NT paths, from and to, the second
; empty for a deletion; an empty first ends them.
Function RemovalPending
    StrCpy $R0 0
    System::Call 'advapi32::RegGetValueW(p ${HKEY_LOCAL_MACHINE}, w "${SESSION_MANAGER}", \
        w "PendingFileRenameOperations", i ${RRF_RT_REG_MULTI_SZ}, p 0, p 0, *i 0 R3) i .R2'
    ${If} $R2 <> 0
        Return ; none
    ${EndIf}
    IntOp $R2 $R3 + 4 ; zeroed: ends the last string whatever the value holds
    System::Alloc $R2
    Pop $R4
    System::Call 'advapi32::RegGetValueW(p ${HKEY_LOCAL_MACHINE}, w "${SESSION_MANAGER}", \
        w "PendingFileRenameOperations", i ${RRF_RT_REG_MULTI_SZ}, p 0, p R4, *i R3) i .R2'
    StrCpy $R1 $R4
    ${DoWhile} $R2 = 0
        System::Call 'kernel32::lstrcpynW(w .R5, p R1, i ${NSIS_MAX_STRLEN})'
        ${If} $R5 == ""
            ${Break}
        ${EndIf}
        Call NextString
        System::Call 'kernel32::lstrcpynW(w .R6, p R1, i ${NSIS_MAX_STRLEN})'
        Call NextString
        ${If} $R5 == "\??\$ScrFolder\gyrelle.scr"
        ${AndIf} $R6 == ""
            StrCpy $R0 1
        ${EndIf}
    ${Loop}
    System::Free $R4
FunctionEnd

; Puts the saver into $ScrFolder now, or at the next restart when the old one is held.
Function InstallSaverFile
    SetOutPath "$ScrFolder"
    SetOverwrite try ; as in PlaceAtRestart
    ClearErrors
    File "/oname=gyrelle.scr" "${SCR}"
    SetOverwrite on
    ${If} ${Errors}
        Call PlaceAtRestart
        SetRebootFlag true
        StrCpy $DoneText "Done but for gyrelle.scr, which Windows replaces when it restarts."
        DetailPrint "$ScrFolder\gyrelle.scr is in use by another program: Windows replaces it \
            with the new one when it restarts."
        Return
    ${EndIf}
    Call RemovalPending
    ${If} $R0 = 1
        ; The new file is in place, and back in place after the removal.
        Call PlaceAtRestart
        DetailPrint "Windows was set to remove gyrelle.scr when it restarts: it puts the new one \
            back after that."
    ${Else}
        ; An earlier setup's copy waiting for the restart would take this one's place.
        Delete "${STAGED_SCR}"
    ${EndIf}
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
