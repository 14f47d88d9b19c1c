#!/usr/bin/python3
# Takes the notification service's name on the session bus and never answers a call: a service
# that hangs. It reads no message at all, so every call waits for its time-out.
import sys
import time

import dbus

bus = dbus.SessionBus()
if bus.request_name("org.freedesktop.Notifications") != dbus.bus.REQUEST_NAME_REPLY_PRIMARY_OWNER:
    sys.exit("the name is taken")
print("silent", flush=True)
while True:
    time.sleep(3600)
