; The Lumetra installer. It lays out exactly what uninstall.exe removes and
; registers uninstall.exe itself in the system's list of programs; it writes
; no uninstaller of its own.
;
;   makensis -WX -DSTAGE=<folder> -DOUTFILE=<setup.exe> lumetra.nsi
;
; STAGE holds the installation as it is laid out: orvane.exe,
; orvaneconf.dll, orvane.ini, uninstall.exe and the res folder.
; scripts/package.sh stages it. The product's version is the one the staged
; uninstall.exe carries.
;
; The installer runs silently with /S; /D=<folder> (last, unquoted) chooses
; another installation folder. It refuses to run without administrator
; rights and then ends with exit code 740. Under Wine every program has an
; administrator's token, so the tests build a twin with
; -DACCOUNT_TYPE_FOR_TEST=User that takes its account for a standard user's.

Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include LogicLib.nsh

!ifndef STAGE
  !error "define STAGE, the folder of the staged installation"
!endif
!ifndef OUTFILE
  !error "define OUTFILE, the installer to write"
!endif

!define PRODUCT "Lumetra"
!define PUBLISHER "Lumetra"
!define UNINSTALL_KEY "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\orvane"
!define CLASS_KEY "ORVANE"
!define ERROR_ELEVATION_REQUIRED 740
!getdllversion "${STAGE}\uninstall.exe" UNINSTALLER_VERSION_
!define VERSION "${UNINSTALLER_VERSION_1}.${UNINSTALLER_VERSION_2}.${UNINSTALLER_VERSION_3}.${UNINSTALLER_VERSION_4}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; A 32-bit product: Program Files (x86) on a 64-bit system.
InstallDir "$PROGRAMFILES\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION}"
VIAddVersionKey ProductName "${PRODUCT}"
VIAddVersionKey CompanyName "${PUBLISHER}"
VIAddVersionKey FileDescription "${PRODUCT} Setup"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey LegalCopyright "Copyright (C) ${PUBLISHER}"

Page directory
Page instfiles

Function .onInit
  ; The shortcuts belong to all users, as uninstall.exe expects them.
  SetShellVarContext all
  ; uninstall.exe is a 32-bit program: the entry goes into the registry view
  ; it reads and deletes.
  SetRegView 32
!ifdef ACCOUNT_TYPE_FOR_TEST
  StrCpy $0 "${ACCOUNT_TYPE_FOR_TEST}"
!else
  UserInfo::GetAccountType
  Pop $0
!endif
  ; The manifest asks for elevation; this catches a start that still has
  ; no administrator token (elevation prompts turned off, a standard user).
  ${If} $0 != "Admin"
    MessageBox MB_ICONSTOP "${PRODUCT} can only be installed by an administrator." /SD IDOK
    SetErrorLevel ${ERROR_ELEVATION_REQUIRED}
    Quit
  ${EndIf}
FunctionEnd

Section "${PRODUCT}" SecProduct
  SectionIn RO
  ; The uninstaller and its entry come first: an installation cut short can
  ; still be removed from the system's list.
  SetOutPath "$INSTDIR"
  File "${STAGE}\uninstall.exe"
  Call WriteUninstallEntry

  File "${STAGE}\orvane.exe"
  File "${STAGE}\orvaneconf.dll"
  File "${STAGE}\orvane.ini"
  SetOutPath "$INSTDIR\res"
  File "${STAGE}\res\*.*"
  SetOutPath "$INSTDIR"

  WriteRegStr HKCR "${CLASS_KEY}" "" "${PRODUCT}"
  WriteRegStr HKCR "${CLASS_KEY}\shell\open\command" "" '"$INSTDIR\orvane.exe" "%1"'

  CreateShortCut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\orvane.exe"
  ; "卸载" ("uninstall")
  CreateShortCut "$DESKTOP\${U+5378}${U+8F7D}.lnk" "$INSTDIR\uninstall.exe"
  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\orvane.exe"
SectionEnd

; The system's list starts the uninstaller from UninstallString: quoted, as
; the folder may hold blanks, and with nothing after it, so the path names
; the file exactly. uninstall.exe never asks anything, so the quiet form is
; the same command.
Function WriteUninstallEntry
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\orvane.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  SectionGetSize ${SecProduct} $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe"'
FunctionEnd
