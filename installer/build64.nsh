; The 64-bit build beside the 32-bit one, for 64-bit browsers, on 64-bit Windows only: its
; TRESSEL.OCX registered by the 64-bit regsvr32 in the 64-bit view of the registry, and its
; NPOVAX.dll announced under MozillaPlugins in that view. Both modules keep the file name
; TRESSEL.OCX, whose section they share with the 32-bit agent. makensis gets BIN64_DIR.
!include x64.nsh

!define FOLDER64 "$INSTDIR\x64"
!define PLUGIN_FOLDER64 "${FOLDER64}\plugins"

; The 64-bit regsvr32 with the options given on the 64-bit module; its exit code in $0.
!macro RunRegsvr64 options
  ${DisableX64FSRedirection}
  ExecWait '"$SYSDIR\regsvr32.exe" /s ${options} "${FOLDER64}\TRESSEL.OCX"' $0
  ${EnableX64FSRedirection}
!macroend

!macro InstallBuild64
  ${If} ${RunningX64}
    SetOutPath "${FOLDER64}"
    File "${BIN64_DIR}\TRESSEL.OCX"
    SetOutPath "${PLUGIN_FOLDER64}"
    File "${BIN64_DIR}\NPOVAX.dll"
  ${EndIf}
!macroend

!macro RegisterBuild64
  ${If} ${RunningX64}
    !insertmacro RunRegsvr64 ""
    ${If} $0 != 0
      MessageBox MB_OK|MB_ICONSTOP "The 64-bit TRESSEL.OCX could not register its controls." /SD IDOK
      SetErrorLevel ${ERROR_INSTALL_FAILURE}
      Abort
    ${EndIf}
    SetRegView 64
    !insertmacro WritePluginKey "${PLUGIN_FOLDER64}\NPOVAX.dll"
    SetRegView 32
  ${EndIf}
!macroend

!macro RemoveBuild64
  ${If} ${RunningX64}
    !insertmacro RunRegsvr64 "/u"
    SetRegView 64
    !insertmacro RemovePluginKey
    SetRegView 32
  ${EndIf}
  Delete "${FOLDER64}\TRESSEL.OCX"
  Delete "${PLUGIN_FOLDER64}\NPOVAX.dll"
  RMDir "${PLUGIN_FOLDER64}"
  RMDir "${FOLDER64}"
!macroend
