// A stand-in for a desktop's tray host: owns org.kde.StatusNotifierWatcher on
// the session bus and prints one line per item that registers, so tests can
// find the application's tray item and read its menu over D-Bus.
#include <gio/gio.h>

#include <cstdio>
#include <string>

namespace {

// Only RegisterStatusNotifierItem has an effect. Every other call just gets an empty reply, and
// the properties come from on_get.
constexpr const char* kInterface = R"(
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>)";

// Full names of the registered items, in the order they registered. Nothing here removes an entry,
// so an item that leaves stays listed.
GPtrArray* items = g_ptr_array_new_with_free_func(g_free);

void on_call(GDBusConnection* bus, const char* sender, const char*, const char*, const char* method,
             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
  if (g_strcmp0(method, "RegisterStatusNotifierItem") == 0) {
    const char* given;
    g_variant_get(parameters, "(&s)", &given);
    // Items register either a bus name or an object path of the caller.
    const std::string item =
        given[0] == '/' ? std::string(sender) + given : std::string(given) + "/StatusNotifierItem";
    g_ptr_array_add(items, g_strdup(item.c_str()));
    std::printf("item %s\n", item.c_str());
    // Flushed so a test reading the pipe sees the line at once.
    std::fflush(stdout);
    g_dbus_connection_emit_signal(bus, nullptr, "/StatusNotifierWatcher",
                                  "org.kde.StatusNotifierWatcher", "StatusNotifierItemRegistered",
                                  g_variant_new("(s)", item.c_str()), nullptr);
  }
  // Every method call gets an empty success reply, including host registration and unknown names.
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* on_get(GDBusConnection*, const char*, const char*, const char*, const char* property,
                 GError**, gpointer) {
  if (g_strcmp0(property, "IsStatusNotifierHostRegistered") == 0)
    return g_variant_new_boolean(TRUE);
  if (g_strcmp0(property, "ProtocolVersion") == 0)
    return g_variant_new_int32(0);
  // Any other property, meaning RegisteredStatusNotifierItems, returns the recorded names as a
  // string array.
  GVariantBuilder names;
  g_variant_builder_init(&names, G_VARIANT_TYPE("as"));
  for (guint i = 0; i < items->len; ++i)
    g_variant_builder_add(&names, "s", static_cast<const char*>(items->pdata[i]));
  return g_variant_builder_end(&names);
}

// Runs when the bus connection is ready, before the name is acquired, so the object exists by the
// time clients can reach it.
void on_bus(GDBusConnection* bus, const char*, gpointer) {
  static const GDBusInterfaceVTable vtable{on_call, on_get, nullptr, {}};
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
  g_dbus_connection_register_object(bus, "/StatusNotifierWatcher", node->interfaces[0], &vtable,
                                    nullptr, nullptr, nullptr);
  g_dbus_node_info_unref(node);
}

// ready is printed only once the name is owned, so a test can wait for it before starting the
// application.
void on_name(GDBusConnection*, const char*, gpointer) {
  std::printf("ready\n");
  std::fflush(stdout);
}

void on_lost(GDBusConnection*, const char*, gpointer loop) {
  std::fprintf(stderr, "could not own org.kde.StatusNotifierWatcher\n");
  // Quitting the loop makes main return 1.
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
}

} // namespace

// Runs until the name is lost, so any return is a failure exit.
int main() {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_bus_own_name(G_BUS_TYPE_SESSION, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE,
                 on_bus, on_name, on_lost, loop, nullptr);
  g_main_loop_run(loop);
  return 1;
}
