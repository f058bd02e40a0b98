/* The functions marked hot (the JSON read's and write's, the block pool's) in one run of code before the rest,
   next to the program's start, whose pages a process touches first anyway: the read's first, then those
   in sections of their own (the write's, `.text.hot.write`), so that a read's code stays on as few pages
   as it would without them. The run is padded to whole pages, so that the rest of the code keeps its
   place within its page. */
SECTIONS {
  .text.hot : {
    *(.text.hot)
    *(.text.hot.*)
    . = . + ((ADDR(.text.hot) - .) & 0xfff);
  }
} INSERT BEFORE .text;
