// The Drive copy of backups, against a local Drive-compatible responder.
