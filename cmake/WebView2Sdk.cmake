# The WebView2 SDK (NuGet package Microsoft.Web.WebView2, pinned), restored at
# configure time into the build directory with the machine's .NET client.
# Sets LINDRA_WEBVIEW2_FOUND, LINDRA_WEBVIEW2_INCLUDE, LINDRA_WEBVIEW2_LOADER
# (the x64 loader DLL that ships beside lindra.exe).
set(LINDRA_WEBVIEW2_VERSION 1.0.2903.40)
set(WV2_DIR ${CMAKE_BINARY_DIR}/webview2)
set(WV2_PACKAGE ${WV2_DIR}/packages/microsoft.web.webview2/${LINDRA_WEBVIEW2_VERSION})
set(LINDRA_WEBVIEW2_INCLUDE ${WV2_PACKAGE}/build/native/include)
set(LINDRA_WEBVIEW2_LOADER ${WV2_PACKAGE}/build/native/x64/WebView2Loader.dll)

if(NOT EXISTS ${LINDRA_WEBVIEW2_INCLUDE}/WebView2.h)
  find_program(DOTNET dotnet)
  if(DOTNET)
    execute_process(COMMAND ${DOTNET} --version OUTPUT_VARIABLE DOTNET_VERSION OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REGEX MATCH "^[0-9]+" DOTNET_MAJOR "${DOTNET_VERSION}")
    file(WRITE ${WV2_DIR}/restore.csproj
      "<Project Sdk=\"Microsoft.NET.Sdk\">\n"
      "  <PropertyGroup><TargetFramework>net${DOTNET_MAJOR}.0</TargetFramework></PropertyGroup>\n"
      "  <ItemGroup>\n"
      "    <PackageDownload Include=\"Microsoft.Web.WebView2\" Version=\"[${LINDRA_WEBVIEW2_VERSION}]\" />\n"
      "  </ItemGroup>\n"
      "</Project>\n")
    message(STATUS "Restoring Microsoft.Web.WebView2 ${LINDRA_WEBVIEW2_VERSION} (dotnet restore)")
    execute_process(COMMAND ${DOTNET} restore ${WV2_DIR}/restore.csproj --packages ${WV2_DIR}/packages
                    WORKING_DIRECTORY ${WV2_DIR} RESULT_VARIABLE rc OUTPUT_QUIET)
  endif()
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
