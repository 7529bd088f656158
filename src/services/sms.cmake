# Messaging: text messages through the server's gateway or the messages
# application, and their log.
target_sources(app PRIVATE
    services/sms.cpp services/sms.h
)
