; The Quillmoor installer: per user, without administrator rights, into the
; user's local programs folder. The shortcuts start the game in the install
; folder, where config.txt is the player's to edit; the uninstaller removes
; what it installed and leaves config.txt.
; makensis -DVERSION=1.0.0 -DSTAGING=<unpacked zip folder> -DOUTFILE=<setup.exe>
; A 64-bit installer for the 64-bit game.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillmoor"

Name "Quillmoor ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Quillmoor"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

Page components
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Quillmoor" GameSection
  SectionIn RO
  SetOutPath "$INSTDIR"
  File /r "${STAGING}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; A shortcut's working directory is the output path when it is made.
  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\Quillmoor"
  CreateShortcut "$SMPROGRAMS\Quillmoor\Quillmoor.lnk" "$INSTDIR\quillmoor.exe"
  CreateShortcut "$SMPROGRAMS\Quillmoor\Uninstall Quillmoor.lnk" "$INSTDIR\uninstall.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quillmoor"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Quillmoor developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quillmoor.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section /o "Desktop shortcut" DesktopSection
  SetOutPath "$INSTDIR"
  CreateShortcut "$DESKTOP\Quillmoor.lnk" "$INSTDIR\quillmoor.exe"
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\quillmoor.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir /r "$INSTDIR\Quillmoor"
  RMDir /r "$INSTDIR\licences"
  ; Empty unless the player's config.txt is still there.
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\Quillmoor\Quillmoor.lnk"
  Delete "$SMPROGRAMS\Quillmoor\Uninstall Quillmoor.lnk"
  RMDir "$SMPROGRAMS\Quillmoor"
  Delete "$DESKTOP\Quillmoor.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
