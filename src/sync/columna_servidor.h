#pragma once
// A column of a back-office table as the uploads write it: its name and the type
// its value is read as ("?::type").

namespace teskpos::sincro {

struct Columna {
    const char* nombre;
    const char* tipo;
};

} // namespace teskpos::sincro
