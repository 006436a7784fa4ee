' A late-bound client of Pondera, as the host's scripts are: a station through the merged
' dispatcher, its port and bit rate, its name (another interface of the same object) and its
' scale, opened by the facade on those settings (read back from the host's call journal).
Option Explicit
Dim shell, fso, journal, station, scale, text
Set shell = CreateObject("WScript.Shell")
Set fso = CreateObject("Scripting.FileSystemObject")
journal = shell.Environment("PROCESS")("PARVANEL_HOST_JOURNAL")
If fso.FileExists(journal) Then fso.DeleteFile journal

Sub Check(ok, what)
    If Not ok Then
        WScript.Echo "FAILED: " & what
        WScript.Quit 1
    End If
End Sub

Set station = CreateObject("Pondera.ScaleStation")
station.ComPort = "COM3"
station.BitPerSecont = 19200
Check station.ComPort = "COM3", "ComPort reads back"
Check station.BitPerSecont = 19200, "BitPerSecont reads back"
station.SetName "Counter scale"
Check station.GetName() = "Counter scale", "the name through _IPersistentObject"
Check station.GetKind() = 0, "a station is a leaf"

Set scale = station.TheScale
Check Not (scale Is Nothing), "TheScale gives the scale"
Check station.TheScale Is scale, "the same scale again"

text = fso.OpenTextFile(journal).ReadAll()
Check InStr(text, "Scale::OpenPort COM3 1 19200 1 3 1.000000 1") > 0, "the scale opened on COM3 at 19200"
Check InStr(InStr(text, "Scale::OpenPort COM") + 1, text, "Scale::OpenPort COM") = 0, "opened once"
WScript.Echo "ok"
