/* The functions marked hot (the JSON read's and write's, the block pool's) in one run of code before the rest,
   next to the program's start, whose pages a process touches first anyway: the read's first, then those
   in sections of their own (the write's, `.text.hot.write`, and the tables its decimals are written
   with, `.text.hot.tables`), so that a read's code stays on as few pages as it would without them; last
   the string constructors (of a pointer and a length, and the move) that hand a short written text
   over, which would otherwise cost a process's first write a page of their own.
   The run starts on a boundary of 64 KiB: the kernel maps the pages of a program around the one a
   fault asks for, 64 KiB of them from such a boundary, so the fault on the program's start (which
   follows the run, now under 64 KiB) maps the whole run too, and a first read or write takes no fault
   for its code. The boundary is the section's own alignment, not only its address, so that the code's
   segment asks for 64 KiB too and the kernel loads the program at an address that keeps it (a program
   loaded on a boundary of 32 KiB had it in one run of two). The run is padded to whole pages, so that
   the rest of the code keeps its place within its page. */
SECTIONS {
  .text.hot : ALIGN(0x10000) {
    *(.text.hot)
    *(.text.hot.*)
    *(.text._ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEC[12]EPKcmRKS3_)
    *(.text._ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEC[12]EOS4_)
    . = . + ((ADDR(.text.hot) - .) & 0xfff);
  }
} INSERT BEFORE .text;
