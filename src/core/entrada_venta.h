#pragma once
// What a recording takes of the customer and of its lines, checked by the rules of
// the sales screens' boxes before anything is read from a database or written, so
// that no caller of a recording stores what a box keeps out:
//
//   value      rule (blanks around it ignored)          message when it fails
//   ---------  ---------------------------------------  ------------------------------
//   card       empty, or 1 to 8 digits 0-9              kMensajeEntradaTarjeta
//   site       empty, "1" or "2"                        kMensajeEntradaLocal
//   RUC        empty, or 11 digits 0-9                  kMensajeEntradaRuc
//   quantity   a whole number from 0 to the largest     kMensajeEntradaCantidad and the
//              the screen's box takes (a recording      largest, then "."
//              that stores a line's absolute quantity
//              passes that)
//
// Digits are the ten of the keyboard: full-width or other scripts' digits, letters,
// control characters and anything longer than the box are refused. The checks run
// in the order of the table; the first that fails shows its message (OK button
// only) and the recording records nothing.
//
// A recording calls RevisarEntradaVenta at its top:
//     if (!RevisarEntradaVenta({venta.sTarjeta, venta.sLocal, venta.sRuc, cantidades, kCantidadMaximaRapida}))
//         return r;
#include <QString>
#include <vector>

namespace teskpos {

inline const QString kMensajeEntradaTarjeta = QStringLiteral("El Nro. de Tarjeta debe tener sólo dígitos, hasta 8.");
inline const QString kMensajeEntradaLocal = QStringLiteral("El Local de la tarjeta debe ser 1 o 2.");
inline const QString kMensajeEntradaRuc = QStringLiteral("El RUC debe poseer 11 dígitos");
inline const QString kMensajeEntradaCantidad =
    QStringLiteral("La cantidad de cada artículo debe ser un número entero de 0 a ");

// The largest quantity of a line: the quick screen's box takes three digits; a
// cell of the full screen's grid takes what its number reader does.
inline constexpr double kCantidadMaximaRapida = 999;
inline constexpr double kCantidadMaximaFull = 999999999;

struct EntradaVenta {
    QString sTarjeta;              // the card box
    QString sLocal;                // the site box
    QString sRuc;                  // the RUC box ("" where the kind takes none)
    std::vector<double> cantidades; // the quantity of every line
    double nCantidadMaxima = kCantidadMaximaRapida;
};

// True when every value keeps the rules above; otherwise the first failure's
// message is shown and the answer is false.
bool RevisarEntradaVenta(const EntradaVenta& entrada);

// The single rules, without a message.
bool TarjetaValida(const QString& tarjeta);
bool LocalValido(const QString& local);
bool RucValido(const QString& ruc);
bool CantidadValida(double cantidad, double maxima);

} // namespace teskpos
