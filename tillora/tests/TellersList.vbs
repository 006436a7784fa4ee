' A late-bound client of Tillora, as the host's scripts are: the tellers list by its ProgID,
' its tag (_IDialog) and its view answers (_IGuestView) through the one merged dispatcher.
Option Explicit
Dim list

Sub Check(ok, what)
    If Not ok Then
        WScript.Echo "FAILED: " & what
        WScript.Quit 1
    End If
End Sub

Set list = CreateObject("Tillora.TellersListDlg")
Check IsEmpty(list.GetTag()) Or list.GetTag() = "", "no tag after creation"
list.SetTag "Table 4"
Check list.GetTag() = "Table 4", "the tag reads back"
Check list.Initialize(Nothing) = 0, "Initialize answers 0"
Check list.GetGuestFlag() = 0, "a teller list is no guest"
Check list.KeyDown(13, 1, 0) = 0, "KeyDown without a window answers 0"
list.Close
Set list = Nothing
WScript.Echo "ok"
