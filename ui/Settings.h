#pragma once

// The author's web site, handed to the desktop by the two site buttons. The button on
// the title bar writes the host name with capitals; host names ignore letter case.
inline constexpr const char* SiteAddress = "http://www.vesk-mivalys.fr/";
inline constexpr const char* SiteAddressCapitalised = "http://www.Vesk-Mivalys.fr/";

// The local help page, resolved against the working folder.
inline constexpr const char* HelpPage = "VeskMivalys.html";
