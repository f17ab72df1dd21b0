; The native messaging host as the browsers find it: two manifests beside the program (one for the
; Chromium-based browsers, naming the extension's origin, one for Firefox, naming its id) and, per
; machine, the key under each browser's NativeMessagingHosts whose default value names the manifest.
!include WordFunc.nsh

!define HOST_NAME "com.orvanta.tarvik"
!define HOST_PROGRAM "tarvik_host.exe"
!define HOST_MANIFEST "${HOST_NAME}.json"
!define HOST_MANIFEST_FIREFOX "${HOST_NAME}.firefox.json"
!define CHROMIUM_EXTENSION_ORIGIN "chrome-extension://higenjehccbpdppommohedanecdjoohm/"
!define FIREFOX_EXTENSION_ID "search-controls@orvanta.com"

; The manifest's JSON: the program's path with its backslashes escaped.
!macro WriteHostManifest file allowed
  ${WordReplace} "$INSTDIR\${HOST_PROGRAM}" "\" "\\" "+" $0
  FileOpen $1 "$INSTDIR\${file}" w
  FileWrite $1 '{"name": "${HOST_NAME}", "description": "${PRODUCT_NAME}", "path": "$0", "type": "stdio", ${allowed}}$\r$\n'
  FileClose $1
!macroend

!macro RegisterHostFor browserKey manifest
  WriteRegStr HKLM "Software\${browserKey}\NativeMessagingHosts\${HOST_NAME}" "" "$INSTDIR\${manifest}"
!macroend

; Takes away the host's key and the folders above it that nothing else holds.
!macro UnregisterHostFor browserKey
  DeleteRegKey HKLM "Software\${browserKey}\NativeMessagingHosts\${HOST_NAME}"
  DeleteRegKey /ifempty HKLM "Software\${browserKey}\NativeMessagingHosts"
!macroend

!macro WriteHostRegistration
  !insertmacro WriteHostManifest "${HOST_MANIFEST}" '"allowed_origins": ["${CHROMIUM_EXTENSION_ORIGIN}"]'
  !insertmacro WriteHostManifest "${HOST_MANIFEST_FIREFOX}" '"allowed_extensions": ["${FIREFOX_EXTENSION_ID}"]'
  !insertmacro RegisterHostFor "Google\Chrome" "${HOST_MANIFEST}"
  !insertmacro RegisterHostFor "Microsoft\Edge" "${HOST_MANIFEST}"
  !insertmacro RegisterHostFor "Chromium" "${HOST_MANIFEST}"
  !insertmacro RegisterHostFor "Mozilla" "${HOST_MANIFEST_FIREFOX}"
!macroend

!macro RemoveHostRegistration
  !insertmacro UnregisterHostFor "Google\Chrome"
  DeleteRegKey /ifempty HKLM "Software\Google\Chrome"
  DeleteRegKey /ifempty HKLM "Software\Google"
  !insertmacro UnregisterHostFor "Microsoft\Edge"
  DeleteRegKey /ifempty HKLM "Software\Microsoft\Edge"
  !insertmacro UnregisterHostFor "Chromium"
  DeleteRegKey /ifempty HKLM "Software\Chromium"
  !insertmacro UnregisterHostFor "Mozilla"
  DeleteRegKey /ifempty HKLM "Software\Mozilla"
  Delete "$INSTDIR\${HOST_MANIFEST}"
  Delete "$INSTDIR\${HOST_MANIFEST_FIREFOX}"
  Delete "$INSTDIR\${HOST_PROGRAM}"
!macroend
