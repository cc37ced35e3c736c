# The updater's download is accepted only with a signature made by the key whose public half is
# ZINSORA_UPDATER_PUBKEY (Ed25519, 64 hex digits). A build without it cannot download the updater:
# say so now rather than when a user presses the button.
if(NOT ZINSORA_UPDATER_PUBKEY MATCHES "^[0-9A-Fa-f]+$")
  message(WARNING "ZINSORA_UPDATER_PUBKEY is not set: this build cannot download the updater "
                  "(its window says so). Configure with -DZINSORA_UPDATER_PUBKEY=<64 hex digits>.")
else()
  string(LENGTH "${ZINSORA_UPDATER_PUBKEY}" _zinsora_key_length)
  if(NOT _zinsora_key_length EQUAL 64)
    message(WARNING "ZINSORA_UPDATER_PUBKEY has ${_zinsora_key_length} hex digits instead of 64: "
                    "this build cannot download the updater.")
  endif()
endif()
