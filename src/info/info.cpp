// Information windows.
