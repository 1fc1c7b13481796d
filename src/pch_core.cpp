// The object file that carries the windowless precompiled header.
