# Fetching and parsing libraries must never pull in widgets, so that a parser
# test runs without a window. Each folder's panels live in a separate *_ui target.
function(tarsel_forbid_widgets target)
  get_target_property(_libs ${target} LINK_LIBRARIES)
  foreach(_lib IN LISTS _libs)
    if(_lib MATCHES "Qt6?::(Widgets|Gui|WebEngine|Charts)" OR _lib MATCHES "_ui$")
      message(FATAL_ERROR "${target} must not link ${_lib}: keep widgets in the *_ui target")
    endif()
  endforeach()
endfunction()
