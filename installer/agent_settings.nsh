; The substitute agent as the setup program sees it: its registry key and values, and its window,
; which is asked to close before its files are replaced or removed.
!define AGENT_KEY "Software\Orvanta\Tarvik\1.0"
!define AGENT_WINDOW_CLASS "OVTarvikWnd_V1"
; The base that the sample page names, the first active base of a new installation.
!define FIRST_ACTIVE_BASE "Handbook"

; ENGINE is the command that starts the agent: a program path with blanks is quoted.
Function QuotedWhenBlank
  Exch $0
  Push $1
  Push $2
  StrCpy $2 0
  ${Do}
    StrCpy $1 $0 1 $2
    ${If} $1 == ""
      ${ExitDo}
    ${ElseIf} $1 == " "
      StrCpy $0 '"$0"'
      ${ExitDo}
    ${EndIf}
    IntOp $2 $2 + 1
  ${Loop}
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Writes the value unless the key has one, so that an upgrade keeps the user's choice.
!macro WriteAgentValueOnce name value
  ClearErrors
  ReadRegStr $0 HKLM "${AGENT_KEY}" "${name}"
  ${If} ${Errors}
    WriteRegStr HKLM "${AGENT_KEY}" "${name}" "${value}"
  ${EndIf}
!macroend

!macro WriteAgentSettings program dataRoot
  Push "${program}"
  Call QuotedWhenBlank
  Pop $0
  WriteRegStr HKLM "${AGENT_KEY}" ENGINE "$0"
  !insertmacro WriteAgentValueOnce ActiveBase "${FIRST_ACTIVE_BASE}"
  !insertmacro WriteAgentValueOnce DataRoot "${dataRoot}"
!macroend

; The agent's key goes whole; its parents go when nothing else is in them.
!macro RemoveAgentSettings
  DeleteRegKey HKLM "${AGENT_KEY}"
  DeleteRegKey /ifempty HKLM "Software\Orvanta\Tarvik"
  DeleteRegKey /ifempty HKLM "Software\Orvanta"
!macroend

; A running agent keeps its program and TRESSEL.OCX open: it is asked to close and given up
; to 10 seconds to end, as a base switch does. The wait is for its process, which still holds
; the files for a while after its window has gone; only an agent whose process cannot be opened
; is waited for by its window.
!define SYNCHRONIZE 0x00100000
!macro DefineCloseRunningAgent prefix
Function ${prefix}CloseRunningAgent
  FindWindow $0 "${AGENT_WINDOW_CLASS}"
  ${If} $0 <> 0
    System::Call 'user32::GetWindowThreadProcessId(p r0, *i 0 r2)'
    System::Call 'kernel32::OpenProcess(i ${SYNCHRONIZE}, i 0, i r2) p .r3'
    SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
    ${If} $3 <> 0
      System::Call 'kernel32::WaitForSingleObject(p r3, i 10000)'
      System::Call 'kernel32::CloseHandle(p r3)'
    ${Else}
      StrCpy $1 0
      ${Do}
        FindWindow $0 "${AGENT_WINDOW_CLASS}"
        ${If} $0 = 0
        ${OrIf} $1 >= 100
          ${ExitDo}
        ${EndIf}
        Sleep 100
        IntOp $1 $1 + 1
      ${Loop}
    ${EndIf}
  ${EndIf}
FunctionEnd
!macroend
!insertmacro DefineCloseRunningAgent ""
!insertmacro DefineCloseRunningAgent "un."
