/* Debian 12's AFL++ GCC plugin was built against gcc 12.2.0-14 while the compiler is a later
 * 12.2.0-14+debNuN. GCC lets a plugin load only when the compiler's configure line equals the one
 * the plugin was built with, and the two differ in nothing but the package version, so the real
 * pass refuses to load ("incompatible versions, expected GCC 12.2.0, is 12.2.0"). This stand-in is
 * loaded in its place: it opens the real pass and hands it the compiler's version record with the
 * configure line the pass was built with. prepare-afl-tools builds it only when the versions differ.
 * The two structures are GCC's plugin interface (gcc-plugin.h), declared here to need no headers. */
#include <dlfcn.h>

#include <stdio.h>

int plugin_is_GPL_compatible;

struct plugin_gcc_version {
    const char* basever;
    const char* datestamp;
    const char* devphase;
    const char* revision;
    const char* configuration_arguments;
};
struct plugin_name_args;

typedef int (*plugin_init_func)(struct plugin_name_args*, struct plugin_gcc_version*);

int plugin_init(struct plugin_name_args* info, struct plugin_gcc_version* version)
{
    void* real = dlopen(REAL_PASS, RTLD_NOW | RTLD_GLOBAL);
    if (!real) {
        fprintf(stderr, "afl-gcc-pass shim: %s\n", dlerror());
        return 1;
    }
    plugin_init_func init = (plugin_init_func)dlsym(real, "plugin_init");
    if (!init) {
        fprintf(stderr, "afl-gcc-pass shim: no plugin_init in %s\n", REAL_PASS);
        return 1;
    }
    struct plugin_gcc_version asBuilt = *version;
    asBuilt.configuration_arguments = AS_BUILT_CONFIGURE;
    return init(info, &asBuilt);
}
