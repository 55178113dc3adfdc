# The WebView2 SDK (NuGet package Microsoft.Web.WebView2, pinned by version and
# SHA-256), downloaded at configure time from NuGet's package store into the
# build directory and unpacked there: a .nupkg is a zip, so no .NET client is
# needed. Sets LINDRA_WEBVIEW2_FOUND, LINDRA_WEBVIEW2_INCLUDE,
# LINDRA_WEBVIEW2_LOADER (the x64 loader DLL that ships beside lindra.exe).
set(LINDRA_WEBVIEW2_VERSION 1.0.2903.40)
set(LINDRA_WEBVIEW2_SHA256 ef128016dd1e51c59178c827ed5b8aa3322c57afa8675d930f8109505542ad74)
set(WV2_DIR ${CMAKE_BINARY_DIR}/webview2)
set(WV2_PACKAGE ${WV2_DIR}/packages/microsoft.web.webview2/${LINDRA_WEBVIEW2_VERSION})
set(LINDRA_WEBVIEW2_INCLUDE ${WV2_PACKAGE}/build/native/include)
set(LINDRA_WEBVIEW2_LOADER ${WV2_PACKAGE}/build/native/x64/WebView2Loader.dll)

if(NOT EXISTS ${LINDRA_WEBVIEW2_INCLUDE}/WebView2.h)
  set(WV2_NUPKG ${WV2_DIR}/microsoft.web.webview2.${LINDRA_WEBVIEW2_VERSION}.nupkg)
  message(STATUS "Downloading Microsoft.Web.WebView2 ${LINDRA_WEBVIEW2_VERSION} from NuGet")
  file(DOWNLOAD
       https://api.nuget.org/v3-flatcontainer/microsoft.web.webview2/${LINDRA_WEBVIEW2_VERSION}/microsoft.web.webview2.${LINDRA_WEBVIEW2_VERSION}.nupkg
       ${WV2_NUPKG} EXPECTED_HASH SHA256=${LINDRA_WEBVIEW2_SHA256} STATUS WV2_DOWNLOAD TLS_VERIFY ON)
  list(GET WV2_DOWNLOAD 0 WV2_DOWNLOAD_CODE)
  if(WV2_DOWNLOAD_CODE EQUAL 0)
    file(ARCHIVE_EXTRACT INPUT ${WV2_NUPKG} DESTINATION ${WV2_PACKAGE})
  else()
    list(GET WV2_DOWNLOAD 1 WV2_DOWNLOAD_ERROR)
    message(WARNING "Downloading the WebView2 SDK failed: ${WV2_DOWNLOAD_ERROR}")
  endif()
  file(REMOVE ${WV2_NUPKG})
endif()

if(EXISTS ${LINDRA_WEBVIEW2_INCLUDE}/WebView2.h AND EXISTS ${LINDRA_WEBVIEW2_LOADER})
  set(LINDRA_WEBVIEW2_FOUND ON)
else()
  set(LINDRA_WEBVIEW2_FOUND OFF)
  message(WARNING "The WebView2 SDK could not be restored: lindra.exe is built without its web view "
                  "and reports that at start.")
  return()
endif()

# The SDK header asks for EventToken.h; MinGW spells it eventtoken.h.
file(WRITE ${WV2_DIR}/shim/EventToken.h "#include <eventtoken.h>\n")

list(APPEND LINDRA_WEBVIEW2_INCLUDE ${WV2_DIR}/shim)
