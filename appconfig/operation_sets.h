/*
 * Lists operation names in compile-time arrays that build_grants walks to fill its table. Adding a
 * name to a set grants that operation to the main window's page and removing it withdraws the
 * grant, with no edit to grants.cpp, but a new set needs its own call there. Only the HTTP set
 * depends on order, because scope ids are counted along it.
 */
#pragma once
// The framework operations the application grants its page, grouped by service: the grant table
// (grants.cpp) allows exactly the operations of these sets.
#include <array>

#include "host/operation_names.h"

namespace appconfig::ops {

using namespace host::ops;

// Type and length are deduced from the names, which must therefore all share one type; allow_all
// takes the set as a span of std::string_view.
inline constexpr std::array kAppInfoSet{
    kAppName, kAppVersion, kAppIdentifier, kAppPackageType,
    kAppFrameworkVersion, kAppSupportsMultipleWindows, kAppRegisterListener, kAppRemoveListener};

inline constexpr std::array kEventSet{kEventListen, kEventUnlisten, kEventEmit, kEventEmitTo};

inline constexpr std::array kImageSet{kImageNew, kImageFromBytes, kImageFromPath, kImageRgba,
                                      kImageSize};

inline constexpr std::array kMenuSet{
    kMenuNew, kMenuCreateDefault, kMenuAppend, kMenuPrepend, kMenuInsert, kMenuRemove,
    kMenuRemoveAt, kMenuItems, kMenuGet, kMenuPopup, kMenuSetAsAppMenu, kMenuSetAsWindowMenu,
    kMenuSetAsWindowListMenu, kMenuSetAsHelpMenu, kMenuText, kMenuSetText, kMenuIsEnabled,
    kMenuSetEnabled, kMenuSetAccelerator, kMenuIsChecked, kMenuSetChecked, kMenuSetIcon};

inline constexpr std::array kPathSet{kPathBasename, kPathDirname,   kPathExtname,
                                     kPathIsAbsolute, kPathJoin,    kPathNormalize,
                                     kPathResolve,  kPathResolveDirectory};

// A single name still deduces an array, of length 1, so this set is passed on like the longer
// ones.
inline constexpr std::array kResourcesSet{kResourcesClose};

inline constexpr std::array kTraySet{
    kTrayNew, kTrayGetById, kTrayRemoveById, kTraySetIcon, kTraySetIconAsTemplate,
    kTraySetAttentionIcon, kTraySetMenu, kTraySetTitle, kTraySetTooltip, kTraySetVisible,
    kTraySetTempDirPath, kTraySetShowMenuOnLeftClick};

inline constexpr std::array kWebviewSet{kWebviewList, kWebviewPosition, kWebviewSize,
                                        kWebviewInternalToggleDevtools};

inline constexpr std::array kWindowDefaultSet{
    kWindowList, kWindowScaleFactor, kWindowInnerPosition, kWindowOuterPosition,
    kWindowInnerSize, kWindowOuterSize, kWindowIsFullscreen, kWindowIsMinimized,
    kWindowIsMaximized, kWindowIsFocused, kWindowIsDecorated, kWindowIsResizable,
    kWindowIsMaximizable, kWindowIsMinimizable, kWindowIsClosable, kWindowIsVisible,
    kWindowIsEnabled, kWindowIsAlwaysOnTop, kWindowIsOnAllWorkspaces, kWindowIsContentProtected,
    kWindowTitle, kWindowTheme, kWindowCurrentMonitor, kWindowPrimaryMonitor,
    kWindowMonitorFromPoint, kWindowAvailableMonitors, kWindowCursorPosition,
    kWindowInternalToggleMaximize};

// Granted on the same terms as kWindowDefaultSet, since build_grants sends both through allow_all;
// the split does not affect the result.
inline constexpr std::array kWindowAddedSet{kWindowClose, kWindowMinimize, kWindowSetTitle,
                                            kWindowStartDragging, kWindowToggleMaximize};

// In the order of their scope ids: the request operation at index i uses operation scope i + 1.
inline constexpr std::array kHttpSet{kHttpFetch, kHttpFetchCancel, kHttpFetchSend,
                                     kHttpFetchReadBody, kHttpFetchCancelBody};

// These get plain grants without a scope id; build_grants stores the opener's address patterns
// under kOpenerService.
inline constexpr std::array kOpenerSet{kOpenerOpenUrl, kOpenerRevealItemInDir};

}  // namespace appconfig::ops
