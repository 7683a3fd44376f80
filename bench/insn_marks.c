/* A qemu-user TCG plugin for bench/arm_solver.sh: counts the guest
 * instructions executed between marks the program under test makes. A mark
 * is a system call of number INSN_MARK_CALL (no such call exists, so the
 * kernel side only answers ENOSYS): (1, N) opens mark N, (2, N) closes it and
 * writes "N instructions" to the file named by the plugin's out= argument.
 * Every translated block adds its instruction count to one counter as it
 * starts (qemu's inline add, no call per block), so the figure is exact for
 * a program that takes no fault inside a block, as a plain solver does.
 * Built against qemu-plugin.h of the qemu-user installed (from its Debian
 * source package, which ships no plugin headers), single-threaded guests
 * only. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <qemu-plugin.h>

#define INSN_MARK_CALL 0x7e57

QEMU_PLUGIN_EXPORT int qemu_plugin_version = QEMU_PLUGIN_VERSION;

static uint64_t executed;
static uint64_t opened_at;
static uint64_t opened_mark;
static FILE *out;

static void on_translate(qemu_plugin_id_t id, struct qemu_plugin_tb *tb)
{
    (void)id;
    qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &executed,
                                             qemu_plugin_tb_n_insns(tb));
}

static void on_syscall(qemu_plugin_id_t id, unsigned int vcpu, int64_t num, uint64_t a1, uint64_t a2,
                       uint64_t a3, uint64_t a4, uint64_t a5, uint64_t a6, uint64_t a7, uint64_t a8)
{
    (void)id, (void)vcpu, (void)a3, (void)a4, (void)a5, (void)a6, (void)a7, (void)a8;
    if (num != INSN_MARK_CALL)
        return;
    if (a1 == 1) {
        opened_mark = a2;
        opened_at = executed;
    } else if (a1 == 2 && a2 == opened_mark) {
        fprintf(out, "%llu %llu\n", (unsigned long long)a2, (unsigned long long)(executed - opened_at));
    }
}

static void at_end(qemu_plugin_id_t id, void *data)
{
    (void)id, (void)data;
    fprintf(out, "total %llu\n", (unsigned long long)executed);
    fclose(out);
}

QEMU_PLUGIN_EXPORT int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t *info, int argc,
                                           char **argv)
{
    (void)info;
    const char *path = NULL;
    for (int i = 0; i < argc; i++)
        if (strncmp(argv[i], "out=", 4) == 0)
            path = argv[i] + 4;
    if (!path) {
        fprintf(stderr, "insn_marks: out=FILE is needed\n");
        return -1;
    }
    out = fopen(path, "w");
    if (!out) {
        perror(path);
        return -1;
    }
    qemu_plugin_register_vcpu_tb_trans_cb(id, on_translate);
    qemu_plugin_register_vcpu_syscall_cb(id, on_syscall);
    qemu_plugin_register_atexit_cb(id, at_end, NULL);
    return 0;
}
