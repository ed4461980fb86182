/*
 * Works out the figures of a cash report in one read of Operacion, through an aggregate function
 * of its own registered in SQLite. LeerCifrasOperacion registers it and runs the query. SQLite
 * then calls PasoAgregado for each row, Pasada accumulates, and FinAgregado packs the result into
 * a blob that LeerCifrasOperacion unpacks. The column enum and its names must keep one order, and
 * so must the two stream operators. The last two functions turn the product quantities into JSON
 * and back into rows, so that another query can join them.
 */
#include "reports/cash/cifras_operacion.h"

#include <QDataStream>
#include <QIODevice>
#include <QMutex>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <sqlite3.h>
#include <string>

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "reports/cash/ejecucion_reporte.h"

namespace teskpos {

namespace {

const char* const kNombreFuncion = "cifras_operacion";

// The columns the pass reads, in the order of the aggregate's arguments (after the
// turn and the IGV rate).
enum Columna {
    cOperTipo,
    cProdCode,
    cOperFlagAnula,
    cOperCodeAnula,
    nProdCant,
    nProdPrecUnit,
    nDscto,
    nServicio,
    nMontoSoles,
    nMontoDolares,
    nVueltoDolares,
    cDocTipo,
    cEmisor,
    cOperCode,
    cTurnoCodi,
    cAlmaCode,
    cDocCodigo,
    dOperFech,
    cOperID,
    // Being last, it equals the number of columns, 19. A new column goes before it and at the same
    // position in kNombresColumnas, or Pasada would read its values from the wrong arguments.
    kColumnas
};
const char* const kNombresColumnas[kColumnas] = {
    "cOperTipo",     "cProdCode",   "cOperFlagAnula", "cOperCodeAnula", "nProdCant", "nProdPrecUnit",
    "nDscto",        "nServicio",   "nMontoSoles",    "nMontoDolares",  "nVueltoDolares", "cDocTipo",
    "cEmisor",       "cOperCode",   "cTurnoCodi",     "cAlmaCode",      "cDocCodigo",     "dOperFech",
    "cOperID"};
// Arguments 0 and 1 are the turn and the rate, so column k is argument k + 2 and the function
// takes 21 in all.
constexpr int kPrimeraColumna = 2;

// ---------------------------------------------------------------- values as SQL sees them

// A value in arithmetic and in comparisons with a number. A text that is no number
// stays text in a numeric column: it is never equal to a number and greater than
// any (SQL's order); in arithmetic it counts its leading number.
struct Numero {
    bool nulo = true;
    bool texto = false;
    double v = 0;
};

inline Numero LeerNumero(sqlite3_value* x)
{
    switch (sqlite3_value_type(x)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return {false, false, static_cast<double>(sqlite3_value_int64(x))};
    case SQLITE_FLOAT: return {false, false, sqlite3_value_double(x)};
    // A blob takes this branch too and is treated like a text.
    default: return {false, true, sqlite3_value_double(x)};
    }
}

// These three comparisons are false for a Null, as an SQL condition would be. NoEs is therefore
// not the opposite of Es: for a Null, Es(n, 0) and NoEs(n, 0) are both false. For a text such as
// 'A1', NoEs and Mayor are true.
inline bool Es(const Numero& n, double k)
{
    return !n.nulo && !n.texto && n.v == k;
}
inline bool NoEs(const Numero& n, double k)
{
    return !n.nulo && (n.texto || n.v != k);
}
inline bool Mayor(const Numero& n, double k)
{
    return !n.nulo && (n.texto || n.v > k);
}

// A text column (its bytes; case is compared as the columns' NOCASE compares it:
// ASCII letters only).
struct Texto {
    const unsigned char* p = nullptr;
    int n = 0;
    bool nulo = true;
};

inline Texto LeerTexto(sqlite3_value* x)
{
    if (sqlite3_value_type(x) == SQLITE_NULL)
        return {};
    // The text is asked for before its length, because the conversion to text can change the byte
    // count. The pointer belongs to SQLite and holds just during the current step, so a Texto must
    // not be kept from one row to the next.
    const unsigned char* p = sqlite3_value_text(x);
    return {p, sqlite3_value_bytes(x), p == nullptr};
}

inline unsigned char Minuscula(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

inline bool Igual(const Texto& t, const char* k)
{
    if (t.nulo)
        return false;
    const int n = static_cast<int>(std::strlen(k));
    // Lengths must match exactly, so "01 " with a trailing blank is not "01".
    if (t.n != n)
        return false;
    for (int i = 0; i < n; ++i)
        if (Minuscula(t.p[i]) != Minuscula(static_cast<unsigned char>(k[i])))
            return false;
    return true;
}

inline bool Igual(const Texto& t, const std::string& k)
{
    return Igual(t, k.c_str());
}

// cEmisor <> ''
inline bool NoVacio(const Texto& t)
{
    return !t.nulo && t.n > 0;
}
// TRIM(cEmisor) <> '' (TRIM takes blanks off)
inline bool NoBlanco(const Texto& t)
{
    if (t.nulo)
        return false;
    for (int i = 0; i < t.n; ++i)
        if (t.p[i] != ' ')
            return true;
    return false;
}

// SUM: Null until a value is added.
struct Suma {
    // Cifras reads s alone for its plain totals, which gives 0 when nothing was added. For the
    // product quantities it also looks at hay, to tell a sum of 0 from no quantity at all.
    double s = 0;
    bool hay = false;
    void Sumar(const std::optional<double>& v)
    {
        if (v) {
            s += *v;
            hay = true;
        }
    }
};

// MIN and MAX in SQL's order: numbers (by value), then texts (by their bytes);
// Nulls are left out.
class Extremo {
public:
    void Minimo(sqlite3_value* x) { Tomar(x, true); }
    void Maximo(sqlite3_value* x) { Tomar(x, false); }
    // The value as the database layer would have given it.
    QVariant Valor() const
    {
        switch (tipo_) {
        case SQLITE_INTEGER: return QVariant(static_cast<qlonglong>(i_));
        case SQLITE_FLOAT: return QVariant(r_);
        case SQLITE_TEXT: return QVariant(QString::fromUtf8(t_.data(), static_cast<qsizetype>(t_.size())));
        default: return QVariant();
        }
    }

private:
    // <0, 0, >0 as x compares with the value held.
    int Comparar(sqlite3_value* x, int tipo) const
    {
        const bool numero = tipo == SQLITE_INTEGER || tipo == SQLITE_FLOAT;
        const bool numeroAqui = tipo_ == SQLITE_INTEGER || tipo_ == SQLITE_FLOAT;
        // A number and a text are ordered by kind alone, whatever they hold: 900 comes before '5'.
        if (numero != numeroAqui)
            return numero ? -1 : 1;
        if (numero) {
            // Two integers are compared as integers, since a double cannot tell neighbouring
            // values apart beyond 2^53.
            if (tipo == SQLITE_INTEGER && tipo_ == SQLITE_INTEGER) {
                const qint64 v = sqlite3_value_int64(x);
                return v < i_ ? -1 : (v > i_ ? 1 : 0);
            }
            const long double v = tipo == SQLITE_INTEGER ? static_cast<long double>(sqlite3_value_int64(x))
                                                         : static_cast<long double>(sqlite3_value_double(x));
            const long double aqui = tipo_ == SQLITE_INTEGER ? static_cast<long double>(i_) : static_cast<long double>(r_);
            return v < aqui ? -1 : (v > aqui ? 1 : 0);
        }
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(x));
        const size_t n = static_cast<size_t>(sqlite3_value_bytes(x));
        // The common length is compared byte by byte, and on a tie the shorter text comes first.
        // This is text order, not numeric order: "10" is below "9", and "B1" is below "B10".
        const int c = std::memcmp(p, t_.data(), std::min(n, t_.size()));
        if (c != 0)
            return c;
        return n < t_.size() ? -1 : (n > t_.size() ? 1 : 0);
    }

    void Tomar(sqlite3_value* x, bool minimo)
    {
        // The type is read once, before any conversion to text, because SQLite no longer
        // guarantees a value's type after converting it.
        int tipo = sqlite3_value_type(x);
        if (tipo == SQLITE_NULL)
            return;
        if (tipo == SQLITE_BLOB)
            tipo = SQLITE_TEXT;  // compared by its bytes, as a text
        if (tipo_ != SQLITE_NULL) {
            const int c = Comparar(x, tipo);
            // The first value that is not Null is taken without comparing, as tipo_ is still
            // SQLITE_NULL. On a tie the value already held stays.
            if (minimo ? c >= 0 : c <= 0)
                return;
        }
        tipo_ = tipo;
        if (tipo == SQLITE_INTEGER)
            i_ = sqlite3_value_int64(x);
        else if (tipo == SQLITE_FLOAT)
            r_ = sqlite3_value_double(x);
        else
            t_.assign(reinterpret_cast<const char*>(sqlite3_value_text(x)), static_cast<size_t>(sqlite3_value_bytes(x)));
    }

    int tipo_ = SQLITE_NULL;
    qint64 i_ = 0;
    double r_ = 0;
    std::string t_;
};

// COUNT(DISTINCT cOperCode): the codes of a transaction's rows come one after the
// other, so a code is kept once per run and the runs are made unique at the end.
class Distintos {
public:
    void Agregar(sqlite3_value* x)
    {
        const int tipo = sqlite3_value_type(x);
        if (tipo == SQLITE_NULL)
            return;
        // A whole number stored as a float joins the integers, so 15 and 15.0 count as one code.
        if (tipo == SQLITE_INTEGER || (tipo == SQLITE_FLOAT && EsEntero(sqlite3_value_double(x)))) {
            const qint64 v = tipo == SQLITE_INTEGER ? sqlite3_value_int64(x) : static_cast<qint64>(sqlite3_value_double(x));
            // Looking at the last code alone is enough here: 7, 7, 9, 7 is stored as 7, 9, 7, and
            // Cuenta reduces it to two.
            if (codigos_.empty() || codigos_.back() != v)
                codigos_.push_back(v);
            return;
        }
        // The prefix keeps a fractional number and a text with the same characters apart: 1.5 and
        // '1.5' are two codes.
        otros_.insert((tipo == SQLITE_FLOAT ? std::string("r") + std::to_string(sqlite3_value_double(x)) : std::string("t"))
                      + std::string(reinterpret_cast<const char*>(sqlite3_value_text(x)),
                                    static_cast<size_t>(sqlite3_value_bytes(x))));
    }
    qint64 Cuenta()
    {
        // std::unique removes just adjacent repeats, hence the sort first. The vector stays sorted
        // and unique, so calling this again gives the same count.
        std::sort(codigos_.begin(), codigos_.end());
        codigos_.erase(std::unique(codigos_.begin(), codigos_.end()), codigos_.end());
        return static_cast<qint64>(codigos_.size() + otros_.size());
    }

private:
    // The range is tested before the cast, because converting a double that does not fit in 64
    // bits is undefined behaviour.
    static bool EsEntero(double v) { return v >= -9.2e18 && v <= 9.2e18 && static_cast<double>(static_cast<qint64>(v)) == v; }
    std::vector<qint64> codigos_;
    std::set<std::string> otros_;
};

// ---------------------------------------------------------------- the pass

class Pasada {
public:
    void Fila(sqlite3_value** a)
    {
        if (!iniciada_) {
            // The turn and the rate are bound once for the statement and are the same in every
            // row, so the first row is enough. A Null turn means the report covers all turns.
            bTurno_ = sqlite3_value_type(a[0]) != SQLITE_NULL;
            if (bTurno_)
                turno_.assign(reinterpret_cast<const char*>(sqlite3_value_text(a[0])),
                              static_cast<size_t>(sqlite3_value_bytes(a[0])));
            tasa_ = sqlite3_value_double(a[1]);
            iniciada_ = true;
        }
        sqlite3_value** c = a + kPrimeraColumna;
        const Numero tipo = LeerNumero(c[cOperTipo]);
        // A placeholder of the numbering (no kind, or kind 0) is no operation: no
        // recording writes such a row.
        if (tipo.nulo || Es(tipo, 0))
            return;
        const Numero producto = LeerNumero(c[cProdCode]);
        const Numero anula = LeerNumero(c[cOperFlagAnula]);
        const Numero codigoAnula = LeerNumero(c[cOperCodeAnula]);
        const Texto docTipo = LeerTexto(c[cDocTipo]);
        // When a turn is asked for, a row whose cTurnoCodi is Null falls outside it.
        const bool enTurno = !bTurno_ || Igual(LeerTexto(c[cTurnoCodi]), turno_);

        // A Null flag makes a row neither live here nor voided in the cOperFlagAnula = 1 test
        // further down.
        const bool vivo = Es(anula, 0);
        // Rows with product 0 stay out of the sales totals, yet they are the ones that supply the
        // soles of the cash totals below.
        const bool conProducto = NoEs(producto, 0);
        const bool tipo123 = Es(tipo, 1) || Es(tipo, 2) || Es(tipo, 3);
        const bool factura = Igual(docTipo, "01");
        const bool boleta = Igual(docTipo, "02");

        // The amount of the line, Null when a part of it is.
        const Numero cant = LeerNumero(c[nProdCant]);
        const Numero precio = LeerNumero(c[nProdPrecUnit]);
        const Numero dscto = LeerNumero(c[nDscto]);
        std::optional<double> monto;
        if (!cant.nulo && !precio.nulo && !dscto.nulo) {
            // nDscto is a percentage added with its sign: 3 units at 10.00 with -10 give 30 + 30 *
            // -10 / 100 = 27.
            const double bruto = cant.v * precio.v;
            monto = bruto + bruto * dscto.v / 100.0;
        }

        if (enTurno) {
            if (tipo123 && conProducto && vivo) {
                if (!cant.nulo)
                    ventasItems_.Sumar(cant.v);
                ventasMonto_.Sumar(monto);
                // facturas_ and boletas_ count lines, not documents. Distinct operation codes are
                // what tickets_ counts.
                if (factura) {
                    ++facturas_;
                    montoFacturas_.Sumar(monto);
                } else if (boleta) {
                    ++boletas_;
                    montoBoletas_.Sumar(monto);
                }
            }
            // The product quantities take live rows of every kind other than 0, so they can cover
            // more than the sales items above.
            if (vivo)
                Producto(c);
            if (Es(tipo, 2) && vivo) {
                voucherLineas_.Sumar(monto);
                if (Es(codigoAnula, 0))
                    voucherLineasVivas_.Sumar(monto);
                // Mas gives no value when either the soles or the price is Null, and the row then
                // adds nothing.
                if (Igual(docTipo, "14"))
                    voucherLiquidacion_.Sumar(Mas(LeerNumero(c[nMontoSoles]), precio));
            }
            if (Es(tipo, 1) && vivo && NoBlanco(LeerTexto(c[cEmisor]))) {
                const Numero soles = LeerNumero(c[nMontoSoles]);
                const std::optional<double> s = soles.nulo ? std::nullopt : std::optional<double>(soles.v);
                voucherEmisorTodos_.Sumar(s);
                // The first sum takes any document type, this one just 01 and 02, so it is a
                // subset of the first.
                if (factura || boleta)
                    voucherEmisor_.Sumar(s);
            }
            if (vivo && (factura || boleta))
                tickets_.Agregar(c[cOperCode]);
            // A row that meets both conditions still counts once, since Distintos keeps codes and
            // not rows. A cEmisor made of blanks counts here, although the sums above leave it
            // out.
            if (vivo && (NoVacio(LeerTexto(c[cEmisor])) || Es(tipo, 2)))
                vouchers_.Agregar(c[cOperCode]);
            if (Es(anula, 1) && conProducto && NoEs(codigoAnula, 0)) {
                montoNulos_.Sumar(monto);
                nulos_.Agregar(c[cOperCode]);
            }
            // There is no test of vivo here, so the document ranges also include the numbers of
            // voided documents.
            if (Es(tipo, 1) || Es(tipo, 2) || Es(tipo, 3) || Es(tipo, 4) || Es(tipo, 5)) {
                if (boleta) {
                    boletaMin_.Minimo(c[cDocCodigo]);
                    boletaMax_.Maximo(c[cDocCodigo]);
                } else if (factura) {
                    facturaMin_.Minimo(c[cDocCodigo]);
                    facturaMax_.Maximo(c[cDocCodigo]);
                }
            }
            // Testing monto is what allows it to be dereferenced below, and a line without an
            // amount contributes no tax.
            if ((factura || boleta) && vivo && conProducto && monto)
                Igv(factura ? igvFactura_ : igvBoleta_, *monto, LeerNumero(c[nServicio]));
        }

        // The whole scope, whatever the turn.
        if (Es(tipo, 5) && vivo && Es(codigoAnula, 0)) {
            ++retiros_;
            montoRetiros_.Sumar(monto);
        }
        if (vivo && (Es(tipo, 1) || Es(tipo, 3))) {
            // Two cash totals with different rules. Kind 3 with document 01 enters the first pair
            // alone, kind 1 with document 10 the second alone, and kind 1 with document 01 both.
            const bool dineroXZ = factura || boleta;
            const bool dineroX1 = Es(tipo, 1) && (factura || boleta || Igual(docTipo, "10") || Igual(docTipo, "14"));
            if (dineroXZ || dineroX1) {
                const std::optional<double> dolares = Menos(LeerNumero(c[nMontoDolares]), LeerNumero(c[nVueltoDolares]));
                // The soles are taken from product 0 rows, as nMontoSoles plus the price. Other
                // rows give no value, which Sumar skips, while the dollars are summed from every
                // row that reaches this point.
                const std::optional<double> soles =
                    Es(producto, 0) ? Mas(LeerNumero(c[nMontoSoles]), precio) : std::optional<double>();
                if (dineroXZ) {
                    cajaDolares_.Sumar(dolares);
                    cajaSoles_.Sumar(soles);
                }
                if (dineroX1) {
                    cajaDolaresParalela_.Sumar(dolares);
                    cajaSolesParalela_.Sumar(soles);
                }
            }
        }
        if (vivo && Mayor(LeerNumero(c[nMontoDolares]), 0))
            primerDolar_.Minimo(c[dOperFech]);
        // Voided rows count too, so the first date and the id range span all the operations of
        // these kinds in the scope.
        if (tipo123 || Es(tipo, 5)) {
            primeraVenta_.Minimo(c[dOperFech]);
            primerId_.Minimo(c[cOperID]);
            ultimoId_.Maximo(c[cOperID]);
        }
    }

    CifrasOperacion Cifras()
    {
        CifrasOperacion r;
        r.nItemsVentas = ventasItems_.s;
        r.nMontoVentas = ventasMonto_.s;
        // The map is ordered by code and then warehouse, so the product list comes out in the same
        // order whatever the order of the rows read.
        for (const auto& [clave, suma] : productos_)
            r.productos.push_back({clave.first, QString::fromStdString(clave.second),
                                   suma.hay ? std::optional<double>(suma.s) : std::nullopt});
        r.nVoucherLineas = voucherLineas_.s;
        r.nVoucherLineasVivas = voucherLineasVivas_.s;
        r.nVoucherEmisor = voucherEmisor_.s;
        r.nVoucherEmisorTodos = voucherEmisorTodos_.s;
        r.nVoucherLiquidacion = voucherLiquidacion_.s;
        r.nTickets = tickets_.Cuenta();
        r.nVouchers = vouchers_.Cuenta();
        r.nNulos = nulos_.Cuenta();
        r.nMontoNulos = montoNulos_.s;
        r.nRetiros = retiros_;
        r.nMontoRetiros = montoRetiros_.s;
        r.nCajaDolares = cajaDolares_.s;
        r.nCajaSoles = cajaSoles_.s;
        r.nCajaDolaresParalela = cajaDolaresParalela_.s;
        r.nCajaSolesParalela = cajaSolesParalela_.s;
        r.boletaMin = boletaMin_.Valor();
        r.boletaMax = boletaMax_.Valor();
        r.facturaMin = facturaMin_.Valor();
        r.facturaMax = facturaMax_.Valor();
        r.nBoletas = boletas_;
        r.nMontoBoletas = montoBoletas_.s;
        r.nFacturas = facturas_;
        r.nMontoFacturas = montoFacturas_.s;
        r.primerDolar = primerDolar_.Valor();
        r.primeraVenta = primeraVenta_.Valor();
        r.primerId = primerId_.Valor();
        r.ultimoId = ultimoId_.Valor();
        // The figures ending in 1 belong to document 01 and those ending in 2 to document 02.
        r.igv.S1 = igvFactura_.servicio.s;
        r.igv.A1 = igvFactura_.igv.s;
        r.igv.S2 = igvBoleta_.servicio.s;
        r.igv.A2 = igvBoleta_.igv.s;
        return r;
    }

private:
    struct SumasImpuesto {
        Suma servicio;
        Suma igv;
    };

    static std::optional<double> Mas(const Numero& a, const Numero& b)
    {
        if (a.nulo || b.nulo)
            return std::nullopt;
        return a.v + b.v;
    }
    static std::optional<double> Menos(const Numero& a, const Numero& b)
    {
        if (a.nulo || b.nulo)
            return std::nullopt;
        return a.v - b.v;
    }

    // The service and IGV contained in a line: its amount over (1 + rate + service
    // share); a division by zero is Null, as in SQL.
    void Igv(SumasImpuesto& s, double monto, const Numero& servicio)
    {
        if (servicio.nulo)
            return;
        const double parte = servicio.v / 100.0;
        // With a rate of 0.18 and a service of 10, the divisor is 1.28. An amount of 128 then
        // holds a base of 100, a service of 10 and an IGV of 18.
        const double divisor = 1.0 + tasa_ + parte;
        if (divisor == 0)
            return;
        s.servicio.Sumar(monto / divisor * parte);
        s.igv.Sumar(monto / divisor * tasa_);
    }

    // The quantity of a line for its product and warehouse. A code that is not a
    // whole number can match no product and is left out.
    void Producto(sqlite3_value** c)
    {
        sqlite3_value* codigo = c[cProdCode];
        qint64 n = 0;
        switch (sqlite3_value_type(codigo)) {
        case SQLITE_INTEGER: n = sqlite3_value_int64(codigo); break;
        case SQLITE_FLOAT: {
            const double v = sqlite3_value_double(codigo);
            // As in Distintos, the range test has to come before the cast to 64 bits.
            if (!(v >= -9.2e18 && v <= 9.2e18) || static_cast<double>(static_cast<qint64>(v)) != v)
                return;
            n = static_cast<qint64>(v);
            break;
        }
        default: return;
        }
        const Texto almacen = LeerTexto(c[cAlmaCode]);
        if (almacen.nulo)
            return;  // no warehouse matches a Null one
        const Numero cant = LeerNumero(c[nProdCant]);
        // The entry is created even when the quantity is Null, so the product is still listed,
        // without a quantity. The key holds the warehouse's exact bytes: 'A1' and 'a1' are
        // separate entries, unlike in Igual.
        auto& suma = productos_[{n, std::string(reinterpret_cast<const char*>(almacen.p), static_cast<size_t>(almacen.n))}];
        if (!cant.nulo)
            suma.Sumar(cant.v);
    }

    bool iniciada_ = false;
    bool bTurno_ = false;
    std::string turno_;
    double tasa_ = 0;

    Suma ventasItems_, ventasMonto_;
    std::map<std::pair<qint64, std::string>, Suma> productos_;
    Suma voucherLineas_, voucherLineasVivas_, voucherEmisor_, voucherEmisorTodos_, voucherLiquidacion_;
    Distintos tickets_, vouchers_, nulos_;
    Suma montoNulos_;
    qint64 retiros_ = 0;
    Suma montoRetiros_;
    Suma cajaDolares_, cajaSoles_, cajaDolaresParalela_, cajaSolesParalela_;
    Extremo boletaMin_, boletaMax_, facturaMin_, facturaMax_;
    qint64 boletas_ = 0, facturas_ = 0;
    Suma montoBoletas_, montoFacturas_;
    Extremo primerDolar_, primeraVenta_, primerId_, ultimoId_;
    SumasImpuesto igvFactura_, igvBoleta_;
};

// ---------------------------------------------------------------- the figures as one value

QDataStream& operator<<(QDataStream& s, const CifrasOperacion& c)
{
    s << c.nItemsVentas << c.nMontoVentas << static_cast<quint32>(c.productos.size());
    // A missing quantity is written as false followed by a 0, so every product takes the same
    // fields and the reader stays in step.
    for (const CantidadProducto& p : c.productos)
        s << p.nCodigo << p.sAlmacen << p.nCantidad.has_value() << p.nCantidad.value_or(0);
    s << c.nVoucherLineas << c.nVoucherLineasVivas << c.nVoucherEmisor << c.nVoucherEmisorTodos << c.nVoucherLiquidacion
      << c.nTickets << c.nVouchers << c.nNulos << c.nMontoNulos << c.nRetiros << c.nMontoRetiros << c.nCajaDolares
      << c.nCajaSoles << c.nCajaDolaresParalela << c.nCajaSolesParalela << c.boletaMin << c.boletaMax << c.facturaMin
      << c.facturaMax << c.nBoletas << c.nMontoBoletas << c.nFacturas << c.nMontoFacturas << c.primerDolar
      << c.primeraVenta << c.primerId << c.ultimoId << c.igv.A1 << c.igv.S1 << c.igv.A2 << c.igv.S2;
    return s;
}

QDataStream& operator>>(QDataStream& s, CifrasOperacion& c)
{
    quint32 n = 0;
    // Fields must be read in the order and with the types they were written, including the 32-bit
    // product count. A figure added to one operator and not the other shifts everything after it.
    // The turn is not part of the stream.
    s >> c.nItemsVentas >> c.nMontoVentas >> n;
    c.productos.resize(n);
    for (CantidadProducto& p : c.productos) {
        bool hay = false;
        double cantidad = 0;
        s >> p.nCodigo >> p.sAlmacen >> hay >> cantidad;
        p.nCantidad = hay ? std::optional<double>(cantidad) : std::nullopt;
    }
    s >> c.nVoucherLineas >> c.nVoucherLineasVivas >> c.nVoucherEmisor >> c.nVoucherEmisorTodos >> c.nVoucherLiquidacion
        >> c.nTickets >> c.nVouchers >> c.nNulos >> c.nMontoNulos >> c.nRetiros >> c.nMontoRetiros >> c.nCajaDolares
        >> c.nCajaSoles >> c.nCajaDolaresParalela >> c.nCajaSolesParalela >> c.boletaMin >> c.boletaMax >> c.facturaMin
        >> c.facturaMax >> c.nBoletas >> c.nMontoBoletas >> c.nFacturas >> c.nMontoFacturas >> c.primerDolar
        >> c.primeraVenta >> c.primerId >> c.ultimoId >> c.igv.A1 >> c.igv.S1 >> c.igv.A2 >> c.igv.S2;
    return s;
}

QByteArray Empaquetar(const CifrasOperacion& c)
{
    QByteArray bytes;
    // No stream version is set: the same process writes and reads the blob, so both sides use the
    // same default.
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s << c;
    return bytes;
}

// ---------------------------------------------------------------- the aggregate

void PasoAgregado(sqlite3_context* contexto, int n, sqlite3_value** argumentos)
{
    // Fila indexes the arguments without checking, so a wrong count has to stop here.
    if (n != kPrimeraColumna + kColumnas) {
        sqlite3_result_error(contexto, "cifras_operacion: wrong number of arguments", -1);
        return;
    }
    // SQLite gives zeroed memory on the first call and the same block on later ones. It frees that
    // block without running destructors, so just a pointer is kept there and the Pasada itself
    // lives on the heap.
    auto** pasada = static_cast<Pasada**>(sqlite3_aggregate_context(contexto, sizeof(Pasada*)));
    if (!pasada) {
        sqlite3_result_error_nomem(contexto);
        return;
    }
    // An exception must not travel through SQLite's C code, so a lack of memory is turned into an
    // SQLite error.
    try {
        if (!*pasada)
            *pasada = new Pasada;
        (*pasada)->Fila(argumentos);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(contexto);
    }
}

// Runs once per pass, also when the statement stops before its end (the pass is
// released then).
void FinAgregado(sqlite3_context* contexto)
{
    // Size 0 asks for the existing block without allocating one. If no row was stepped there is
    // none, and a fresh Pasada supplies figures of zero, so a period without rows still returns a
    // valid blob.
    auto** pasada = static_cast<Pasada**>(sqlite3_aggregate_context(contexto, 0));
    Pasada* p = pasada ? *pasada : nullptr;
    try {
        const QByteArray bytes = Empaquetar(p ? p->Cifras() : Pasada().Cifras());
        // SQLITE_TRANSIENT makes SQLite copy the data, which is needed because bytes is destroyed
        // when this block ends.
        sqlite3_result_blob(contexto, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(contexto);
    }
    // Outside the try, so the pass is freed also when packing ran out of memory. Deleting a null
    // pointer does nothing.
    delete p;
}

// The aggregate on the local connection, registered once per opened connection.
bool RegistrarAgregado(clsConexion& cnn)
{
    static QMutex candado;
    static QSet<QString> registradas;
    const QSqlDatabase bd = cnn.Bd();
    // The lock is held until the name is inserted, so two threads cannot register the same
    // connection at once.
    QMutexLocker lk(&candado);
    if (registradas.contains(bd.connectionName()))
        return true;
    sqlite3* sqlite = ConexionSqlite(bd);
    if (!sqlite
        || sqlite3_create_function_v2(sqlite, kNombreFuncion, kPrimeraColumna + kColumnas, SQLITE_UTF8, nullptr, nullptr,
                                      PasoAgregado, FinAgregado, nullptr)
               != SQLITE_OK)
        return false;
    // The name is noted after success, so a failed registration is tried again on the next report.
    registradas.insert(bd.connectionName());
    return true;
}

QString SqlPasada()
{
    QString columnas;
    for (const char* nombre : kNombresColumnas)
        columnas += QStringLiteral(", o.") + QLatin1String(nombre);
    // WHERE 1 = 1 lets a scope's condition, which starts with "and", be appended directly. The two
    // leading marks are the turn and the rate.
    return QStringLiteral("SELECT ") + QLatin1String(kNombreFuncion) + QStringLiteral("(?, ?") + columnas
           + QStringLiteral(") AS Cifras FROM Operacion o WHERE 1 = 1 ");
}

} // namespace

CifrasOperacion LeerCifrasOperacion(const AlcanceReporte& alcance, const std::optional<QString>& turno, double nTasaIGV)
{
    clsConexion& local = CnnLocal();
    // A closed connection skips the registration and goes on to the query, whose own error
    // handling then applies.
    if (local.EstaAbierta() && !RegistrarAgregado(local)) {
        MsgInfo(QStringLiteral("No se pudo preparar la lectura de las cifras del reporte en la base de datos local."));
        throw ErrorConsultaReporte();
    }
    static const QString sql = SqlPasada();
    // The values follow the order of the marks in the SQL: turn, rate, then those of the scope. A
    // missing turn is bound as Null, which Fila reads as all turns. Of the scope just the
    // Operacion condition is used.
    QVariantList valores{turno ? QVariant(*turno) : QVariant(), nTasaIGV};
    valores += alcance.operacion.valores;
    const clsRecordset rs = ConsultarReporte(sql + alcance.operacion.sql, valores);
    CifrasOperacion c;
    QByteArray bytes = rs.Vacio() ? QByteArray() : rs.Valor(0, 0).toByteArray();
    QDataStream s(&bytes, QIODevice::ReadOnly);
    s >> c;
    // An empty or cut blob leaves the stream in an error state, so incomplete figures end in an
    // exception and are not returned as zeros.
    if (s.status() != QDataStream::Ok) {
        MsgInfo(QStringLiteral("No se pudieron leer las cifras del reporte."));
        throw ErrorConsultaReporte();
    }
    // The stream does not carry the turn, so it is set here for those who receive the figures.
    c.turno = turno;
    return c;
}

QString FilasCantidadesProductos(const QString& alias)
{
    // The single mark takes the text made by ValoresCantidadesProductos. Positions 0, 1 and 2 of
    // each inner array are the code, the warehouse and the quantity, so both functions have to
    // change together.
    return QStringLiteral("(SELECT json_extract(value, '$[0]') AS cProdCode, json_extract(value, '$[1]') AS cAlmaCode,"
                          " json_extract(value, '$[2]') AS nProdCant FROM json_each(?)) AS ")
           + alias;
}

QString ValoresCantidadesProductos(const CifrasOperacion& c, bool bSinCero)
{
    QString json = QStringLiteral("[");
    for (const CantidadProducto& p : c.productos) {
        if (bSinCero && p.nCodigo == 0)
            continue;
        // Tests whether something has been written rather than the position in the list, so
        // skipping product 0 at the start leaves no stray comma.
        if (json.size() > 1)
            json += QLatin1Char(',');
        QString almacen = p.sAlmacen;
        // Backslashes are doubled first. In the other order, the ones added before the quotes
        // would be doubled as well and break the JSON.
        almacen.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        // Gives for example [[12,"01",3],[15,"01",null]]. Seventeen significant digits bring a
        // double back unchanged. Warehouse and quantity are replaced in one call, so a "%3" inside
        // a warehouse code is not taken for a placeholder.
        json += QStringLiteral("[%1,\"%2\",%3]")
                    .arg(p.nCodigo)
                    .arg(almacen, p.nCantidad ? QString::number(*p.nCantidad, 'g', 17) : QStringLiteral("null"));
    }
    return json + QLatin1Char(']');
}

} // namespace teskpos
