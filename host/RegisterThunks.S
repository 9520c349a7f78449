/*
 * How a host written in Delphi calls the module's exports on 32-bit Windows,
 * written out by hand so that the DLL's side of the conventions is checked
 * by code that no compiler's idea of them produced. Each returns 0, or 1 when
 * the stack pointer after the call is not where the convention leaves it.
 *
 *   int callRegister(void *function, uint32_t eax, uint32_t edx, uint32_t ecx)
 *       Delphi's register convention: the arguments in EAX, EDX and ECX,
 *       nothing on the stack; the callee keeps EBX, ESI, EDI and EBP.
 *   int callStdcallDouble(void *function, double value)
 *       stdcall with one double: its eight bytes pushed, the callee removes
 *       them.
 *   int callPlain(void *function)
 *       no arguments.
 */
    .text

/* Keeps the registers the callee must keep, and the stack pointer as it
 * must be found again after the call. */
.macro keep_registers
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl %esp, %esi
.endm

/* 0 when the call left the stack pointer where it was, else 1 (and the
 * pointer put back). */
.macro checked_return
    xorl %eax, %eax
    cmpl %esp, %esi
    je 1f
    movl $1, %eax
    movl %esi, %esp
1:
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
.endm

    .globl _callRegister
_callRegister:
    keep_registers
    movl 12(%ebp), %eax
    movl 16(%ebp), %edx
    movl 20(%ebp), %ecx
    call *8(%ebp)
    checked_return

    .globl _callStdcallDouble
_callStdcallDouble:
    keep_registers
    pushl 16(%ebp)
    pushl 12(%ebp)
    call *8(%ebp)
    checked_return

    .globl _callPlain
_callPlain:
    keep_registers
    call *8(%ebp)
    checked_return
