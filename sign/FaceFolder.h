#pragma once
#include <string>

namespace sign {

// The folder whose faces are read when their user names none: "Faces" of the working
// folder where it exists, as the window reads them; else the sample faces installed
// beside the program (share/vesk-mivalys2/Faces above the folder of the program file,
// wherever the install put it); else "Faces" still, whose faces then fail to open with
// a message naming them.
std::string defaultFacesFolder();

// The same rule with the places given: the working folder's faces, and the folder of
// the program file (empty when unknown).
std::string defaultFacesFolder(const std::string& workingFaces, const std::string& programFolder);

} // namespace sign
