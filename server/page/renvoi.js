'use strict';
// A share page is for the programs that unfold links; a person goes on to the sign maker
// page with the same sign loaded. The link stays for a browser without scripts.
const link = document.getElementById('ouvrir');
if (link) location.replace(link.href);
