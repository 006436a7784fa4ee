' A late-bound client of the test server: every interface of MergedObject through one
' IDispatch, and the singleton shared by two creations.
Set merged = CreateObject("AtlTest.MergedObject")
merged.Name = "first"
WScript.Echo merged.Name
WScript.Echo merged.Subtract(7, 2)
WScript.Echo merged.Twice(21)
WScript.Echo merged.Count
WScript.Echo merged.Shared
WScript.Echo merged.Describe
Set one = CreateObject("AtlTest.SingletonObject.1")
Set other = CreateObject("AtlTest.SingletonObject")
WScript.Echo one.Shared & " " & other.Shared & " " & other.Describe
