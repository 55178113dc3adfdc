#pragma once
#include <webkit2/webkit2.h>

namespace lindra::platform {

// Takes files dropped on the view from a file manager, which offers only their
// addresses (text/uri-list): the web view would hand the page no file. The
// first local file is read here and handed to the page as the event
// "lindra-file-drop" (detail: name, size, base64 or error, and the drop's x
// and y in the page), which loads it as if it had been chosen. Such a drop
// never reaches the page's fields, so an address never becomes label text.
void takeFileDrops(WebKitWebView* view);

}  // namespace lindra::platform
