; The setup program of the Orvanta Search Agent's browser side, for all users of a machine:
; NPOVAX.dll in a plug-ins folder that NPAPI browsers find through their registry key,
; TRESSEL.OCX registered through its own DllRegisterServer, the substitute agent with its
; registry values, the browsers' native messaging host, a sample data root and a start-menu
; entry, and an uninstaller that takes every step back; on 64-bit Windows the 64-bit plug-in and
; module beside them (build64.nsh). makensis gets PRODUCT_NSH, BIN_DIR, BIN64_DIR and OUT_FILE
; from the build.
Unicode true
; Before anything that carries data into the program (the functions' plug-in calls).
SetCompressor /SOLID lzma
!include LogicLib.nsh
!include WinMessages.nsh
!include "${PRODUCT_NSH}"
!include agent_settings.nsh
!include native_host.nsh
!include build64.nsh

!define PRODUCT_NAME "Orvanta Search Agent"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\OrvantaSearchAgent"
!define PLUGIN_KEY "Software\MozillaPlugins\@orvanta.com/${PLUGIN_NAME}"
!define PLUGIN_FOLDER "$INSTDIR\plugins"
!define SAMPLE_DATA_ROOT "$INSTDIR\bases"
!define START_MENU_FOLDER "$SMPROGRAMS\${PRODUCT_NAME}"
!define VENDOR_FOLDER "$PROGRAMFILES\${PRODUCT_VENDOR}"
; What Windows answers a program that needs an administrator's rights.
!define ERROR_ELEVATION_REQUIRED 740
!define ERROR_INSTALL_FAILURE 1603

Name "${PRODUCT_NAME} ${PRODUCT_VERSION}"
OutFile "${OUT_FILE}"
InstallDir "${VENDOR_FOLDER}\Search Agent"
; An upgrade goes where the older installation is.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" InstallLocation
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${PRODUCT_VERSION}"
VIAddVersionKey ProductName "${PRODUCT_NAME}"
VIAddVersionKey CompanyName "${PRODUCT_VENDOR}"
VIAddVersionKey LegalCopyright "Copyright (C) ${PRODUCT_VENDOR}"
VIAddVersionKey FileDescription "${PRODUCT_NAME} Setup"
VIAddVersionKey FileVersion "${PRODUCT_VERSION}"
VIAddVersionKey ProductVersion "${PRODUCT_VERSION}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The plug-in's key under MozillaPlugins in the current registry view, naming the plug-in at path.
!macro WritePluginKey path
  WriteRegStr HKLM "${PLUGIN_KEY}" Path "${path}"
  WriteRegStr HKLM "${PLUGIN_KEY}" Description "${PLUGIN_DESCRIPTION}"
  WriteRegStr HKLM "${PLUGIN_KEY}" Version "${PLUGIN_VERSION}"
  WriteRegStr HKLM "${PLUGIN_KEY}" ProductName "${PLUGIN_NAME}"
  WriteRegStr HKLM "${PLUGIN_KEY}" Vendor "${PRODUCT_VENDOR}"
  !insertmacro WritePluginMimeTypes
!macroend

!macro RemovePluginKey
  DeleteRegKey HKLM "${PLUGIN_KEY}"
  DeleteRegKey /ifempty HKLM "Software\MozillaPlugins"
!macroend

; Keys under HKLM and files for all users: without an administrator's rights the program says
; so and ends before it changes anything.
!macro DefineRequireAdministrator prefix
Function ${prefix}RequireAdministrator
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT_NAME} is installed for all users of this computer.$\r$\nRun this program as an administrator." /SD IDOK
    SetErrorLevel ${ERROR_ELEVATION_REQUIRED}
    Quit
  ${EndIf}
  SetShellVarContext all
FunctionEnd
!macroend
!insertmacro DefineRequireAdministrator ""
!insertmacro DefineRequireAdministrator "un."

Function .onInit
  Call RequireAdministrator
FunctionEnd

Function un.onInit
  Call un.RequireAdministrator
FunctionEnd

Section "Install"
  Call CloseRunningAgent
  SetOutPath "$INSTDIR"
  File "${BIN_DIR}\TRESSEL.OCX"
  File "${BIN_DIR}\tarvik_agent.exe"
  File "${BIN_DIR}\${HOST_PROGRAM}"
  SetOutPath "${PLUGIN_FOLDER}"
  File "${BIN_DIR}\NPOVAX.dll"
  !insertmacro InstallBuild64
  !insertmacro InstallSampleBase
  ; Listed for removal before anything can fail, so that a failed step can be taken back too.
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayName "${PRODUCT_NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayVersion "${PRODUCT_VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" Publisher "${PRODUCT_VENDOR}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoRepair 1

  ClearErrors
  RegDLL "$INSTDIR\TRESSEL.OCX"
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "TRESSEL.OCX could not register its controls." /SD IDOK
    SetErrorLevel ${ERROR_INSTALL_FAILURE}
    Abort
  ${EndIf}

  ; NPAPI browsers on Windows look for plug-ins under this key, each in its own view.
  !insertmacro WritePluginKey "${PLUGIN_FOLDER}\NPOVAX.dll"
  !insertmacro RegisterBuild64

  !insertmacro WriteAgentSettings "$INSTDIR\tarvik_agent.exe" "${SAMPLE_DATA_ROOT}"
  !insertmacro WriteHostRegistration

  SetOutPath "$INSTDIR"
  CreateDirectory "${START_MENU_FOLDER}"
  CreateShortCut "${START_MENU_FOLDER}\${PRODUCT_NAME}.lnk" "$INSTDIR\tarvik_agent.exe"
SectionEnd

Section "Uninstall"
  Call un.CloseRunningAgent
  !insertmacro RemoveBuild64
  UnRegDLL "$INSTDIR\TRESSEL.OCX"

  !insertmacro RemovePluginKey
  !insertmacro RemoveAgentSettings
  !insertmacro RemoveHostRegistration
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  Delete "${START_MENU_FOLDER}\${PRODUCT_NAME}.lnk"
  RMDir "${START_MENU_FOLDER}"

  Delete "$INSTDIR\TRESSEL.OCX"
  Delete "$INSTDIR\tarvik_agent.exe"
  ; The agent writes its results page beside itself.
  Delete "$INSTDIR\tarvik_results.htm"
  Delete "${PLUGIN_FOLDER}\NPOVAX.dll"
  RMDir "${PLUGIN_FOLDER}"
  !insertmacro RemoveSampleBase
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  RMDir "${VENDOR_FOLDER}"
SectionEnd
