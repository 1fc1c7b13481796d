"""Quillory's bridge to a GnuCash book, started by gnucash_bridge.py (see server.py for what it
speaks). One module a concern:

  server        the requests and answers, the main loop and its signals
  session       opening and ending the book's session, its lock, the writes the book refused
  watch         what GnuCash's SQL backends report, and the lock wait of its SQLite connections
  tables        every connection of the bridge's own to the book's database
  readback      what a request wrote, read back over the bridge's own connection
  repairs       what cut-off writes left in the book's tables, found and taken out or told
  invoices      invoices and credit memos
  transactions  journal entries, payments and checks, and finding them by the office's key
  gnc           GnuCash's Python modules and the few C functions the bridge types itself
  marks         what the bridge writes into the book to know its records again
  values        the values of a request's records
  messages      failures told in the office's words
  failures      the kinds of failure an answer names
"""
