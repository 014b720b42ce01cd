namespace win {}
