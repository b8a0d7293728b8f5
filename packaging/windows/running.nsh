; Ends a running Gyrelle, whose file Windows keeps from being replaced or deleted while it
; runs. The saver and its settings are ours: each of their windows is asked to close, as its
; close box does (the settings save what they show, the saver ends), and a process of our
; file still running after a while is ended. Needs $ScrFolder; uses $R0 to $R9.
;
; The window classes are the ones src/platform/win32 registers (Win32SaverWindows.cpp,
; Win32Dialog.cpp).

!include "WinMessages.nsh"

!define GYRELLE_CLOSE_WAIT_MS 10000
!define GYRELLE_END_WAIT_MS 5000
!define TH32CS_SNAPPROCESS 2
; SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION
!define GYRELLE_PROCESS_ACCESS 0x101001
!define WAIT_TIMEOUT 0x102
; PROCESSENTRY32W of a 32-bit program: nine 4-byte fields, then szExeFile[260].
!define PROCESSENTRY32W_SIZE 556

!macro GyrelleRunningFunctions un
    ; Asks every top-level window of class $R0 to close.
    Function ${un}CloseWindowsOfClass
        StrCpy $R1 0
        ${Do}
            FindWindow $R1 "$R0" "" 0 $R1
            ${If} $R1 = 0
                ${Break}
            ${EndIf}
            System::Call 'user32::PostMessageW(p R1, i ${WM_CLOSE}, p 0, p 0)'
        ${Loop}
    FunctionEnd

    ; True in $R5 when process handle $R3 runs our file, in either spelling of its folder
    ; (as NamesOurSaver).
    Function ${un}RunsOurFile
        System::Call 'kernel32::QueryFullProcessImageNameW(p R3, i 0, w .R4, *i ${NSIS_MAX_STRLEN}) i .R5'
        ${If} $R5 <> 0
            StrCpy $R5 0
            ${If} $R4 == "$ScrFolder\gyrelle.scr"
            ${OrIf} $R4 == "$SYSDIR\gyrelle.scr"
                StrCpy $R5 1
            ${EndIf}
        ${EndIf}
    FunctionEnd

    ; Waits for process $R2 to end if it runs our file, and ends it if it does not close.
    Function ${un}AwaitIfOurs
        System::Call 'kernel32::OpenProcess(i ${GYRELLE_PROCESS_ACCESS}, i 0, i R2) p .R3'
        ${If} $R3 P= 0
            Return ; ended already
        ${EndIf}
        Call ${un}RunsOurFile
        ${If} $R5 = 1
            System::Call 'kernel32::WaitForSingleObject(p R3, i ${GYRELLE_CLOSE_WAIT_MS}) i .R5'
            ${If} $R5 = ${WAIT_TIMEOUT}
                DetailPrint "Gyrelle (process $R2) did not close: ending it"
                System::Call 'kernel32::TerminateProcess(p R3, i 1)'
                System::Call 'kernel32::WaitForSingleObject(p R3, i ${GYRELLE_END_WAIT_MS})'
            ${Else}
                DetailPrint "Closed Gyrelle (process $R2)"
            ${EndIf}
        ${EndIf}
        System::Call 'kernel32::CloseHandle(p R3)'
    FunctionEnd

    ; Every process of our file, in this session or another, whether or not it has a window.
    Function ${un}AwaitGyrelleProcesses
        System::Call 'kernel32::CreateToolhelp32Snapshot(i ${TH32CS_SNAPPROCESS}, i 0) p .R6'
        ${If} $R6 P= -1
            Return
        ${EndIf}
        System::Call '*(i ${PROCESSENTRY32W_SIZE}, &l552) p .R7'
        System::Call 'kernel32::Process32FirstW(p R6, p R7) i .R8'
        ${DoWhile} $R8 <> 0
            System::Call '*$R7(i, i, i .R2, p, i, i, i, i, i, &w260 .R9)'
            ${If} $R9 == "gyrelle.scr"
                Call ${un}AwaitIfOurs
            ${EndIf}
            System::Call 'kernel32::Process32NextW(p R6, p R7) i .R8'
        ${Loop}
        System::Free $R7
        System::Call 'kernel32::CloseHandle(p R6)'
    FunctionEnd

    Function ${un}EndRunningGyrelle
        StrCpy $R0 "GyrelleSaver"
        Call ${un}CloseWindowsOfClass
        StrCpy $R0 "GyrelleSettings"
        Call ${un}CloseWindowsOfClass
        Call ${un}AwaitGyrelleProcesses
    FunctionEnd
!macroend
