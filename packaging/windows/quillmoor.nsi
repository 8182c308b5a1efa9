; The Quillmoor installer: per user, without administrator rights, into the
; user's local programs folder. The shortcuts start the game in the install
; folder, where config.txt is the player's to edit; the uninstaller removes
; what it installed and leaves config.txt. scripts/windows-package.sh makes it:
; makensis -DVERSION=1.0.0 -DSTAGING=<unpacked zip folder> -DICON=<quillmoor.ico>
;   -DSHIPPED=<removeShipped macro, from the install manifest> -DOUTFILE=<setup.exe>
; A 64-bit installer for the 64-bit game.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
; removeShipped: removes every file and folder at the top of STAGING.
!include "${SHIPPED}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillmoor"
; The mark a running game holds (see the Windows platform file).
!define RUNNING_MARK "Quillmoor.GameRunning"
!define SYNCHRONIZE 0x00100000

Name "Quillmoor ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Quillmoor"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Quillmoor ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\quillmoor.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Quillmoor"

!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Files of a running game cannot be replaced: the player is asked to close
; it; a silent install ends with status 2 before it touches a file.
Function closeRunningGame
  retry:
  System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${RUNNING_MARK}") p .r0'
  ${If} $0 P<> 0
    System::Call 'kernel32::CloseHandle(p r0)'
    ${If} ${Silent}
      SetErrorLevel 2
      Quit
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Quillmoor is running. Close the game, then choose Retry." IDRETRY retry
    Quit
  ${EndIf}
FunctionEnd

Function .onInit
  Call closeRunningGame
FunctionEnd

; The player's config.txt, when there is none yet: the default values, each
; with a line that says what it does. An existing one is never touched.
Function writeDefaultConfig
  ${If} ${FileExists} "$INSTDIR\config.txt"
    Return
  ${EndIf}
  FileOpen $0 "$INSTDIR\config.txt" w
  FileWrite $0 "# Width of the game's window in pixels.$\r$\n"
  FileWrite $0 "width=1280;$\r$\n"
  FileWrite $0 "# Height of the game's window in pixels.$\r$\n"
  FileWrite $0 "height=720;$\r$\n"
  FileWrite $0 "# true: a window of that size on the desktop; false: the whole screen.$\r$\n"
  FileWrite $0 "windowed=true;$\r$\n"
  FileClose $0
FunctionEnd

Section "Quillmoor" GameSection
  SectionIn RO
  Call closeRunningGame
  ; An earlier version's files go first, so that none it shipped and this
  ; one does not (a content file renamed since, say) stays behind.
  ${If} ${FileExists} "$INSTDIR\uninstall.exe"
    !insertmacro removeShipped
  ${EndIf}
  SetOutPath "$INSTDIR"
  File /r "${STAGING}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  Call writeDefaultConfig

  ; A shortcut's working directory is the output path when it is made.
  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\Quillmoor"
  CreateShortcut "$SMPROGRAMS\Quillmoor\Quillmoor.lnk" "$INSTDIR\quillmoor.exe" "" "$INSTDIR\quillmoor.exe" 0
  CreateShortcut "$SMPROGRAMS\Quillmoor\Quillmoor settings.lnk" "$WINDIR\notepad.exe" '"$INSTDIR\config.txt"' \
    "$INSTDIR\quillmoor.exe" 0
  CreateShortcut "$SMPROGRAMS\Quillmoor\Uninstall Quillmoor.lnk" "$INSTDIR\uninstall.exe" "" \
    "$INSTDIR\quillmoor.exe" 0

  ; What the installed-apps list shows: the icon, the size in KB, where to read more.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quillmoor"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Quillmoor developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quillmoor.exe,0"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "$INSTDIR\README.txt"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "HelpLink" "$INSTDIR\README.txt"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section /o "Desktop shortcut" DesktopSection
  SetOutPath "$INSTDIR"
  CreateShortcut "$DESKTOP\Quillmoor.lnk" "$INSTDIR\quillmoor.exe" "" "$INSTDIR\quillmoor.exe" 0
SectionEnd

Section "Uninstall"
  !insertmacro removeShipped
  Delete "$INSTDIR\uninstall.exe"
  ; Empty unless the player's config.txt is still there.
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\Quillmoor\Quillmoor.lnk"
  Delete "$SMPROGRAMS\Quillmoor\Quillmoor settings.lnk"
  Delete "$SMPROGRAMS\Quillmoor\Uninstall Quillmoor.lnk"
  RMDir "$SMPROGRAMS\Quillmoor"
  Delete "$DESKTOP\Quillmoor.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
