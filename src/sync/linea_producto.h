#pragma once
// The name of each article's product line, copied from the back office into the
// local products of the same code, in every warehouse. Nothing in the program
// runs it on its own (the main window carries no entry for it); the master
// download fills the same column for the articles it brings.
namespace teskpos {

// One query on the back office and one local transaction. A back office that
// cannot be reached or a query that fails shows its message and changes nothing;
// a product that cannot be updated is passed over.
void ActualizarLineaProducto();

} // namespace teskpos
