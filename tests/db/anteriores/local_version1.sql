-- A desk's file as the program made it when the file first carried its version (user_version 1).
-- Made by the program at commit 51938a1d1f ("Desk file: its schema version in PRAGMA user_version, each upgrade step in one"):
-- db/local/schema.sql db/local/seed.sql, as they stood then, one after the other. A test fixture: kept as it was.

-- TeskPos local database (file TeskPos.db in the program folder), SQLite.
-- Operation and closing tables first, then settings, master and copy tables.
-- The desk's database used to be an Access file: table and column names are
-- kept exactly as the program has always spelt them (SQLite compares identifiers
-- without regard to case, so OPERACION, Operacion and operacion are one table).
--
-- Kinds:   Long -> INTEGER, Double -> REAL, Text -> TEXT, Date -> TEXT,
--          AutoNumber / Counter -> INTEGER PRIMARY KEY AUTOINCREMENT.
-- Dates:   ISO text 'YYYY-MM-DD HH:MM:SS' (or 'YYYY-MM-DD' for a day), so that
--          MAX and comparisons work, day-first texts are converted at the edge.
-- Flags:   stored as numbers (INTEGER, 1 = true / yes, 0 = false / no) unless
--          the program writes a one-character text ("1"/"0", see each column).
-- Text:    the desk database has always compared text without regard
--          to case, so text columns carry COLLATE NOCASE. A plain
--          column comparison (col = 'x') honours it, an expression such as
--          TRIM(col) = 'x' does not, write TRIM(col) = 'x' COLLATE NOCASE there.
-- Widths:  Text(n) widths are noted in comments, SQLite does not
--          enforce them.
-- Column affinity converts quoted numbers written by the program ('0', '1499')
-- into numbers in INTEGER/REAL columns, and bare numbers into text in TEXT
-- columns, so values compare equal whichever way a statement wrote them.
--
-- Loader format: each statement ends with a semicolon at the end of a line,
-- comments only with two dashes at line start.
--
-- Version: the file carries the version of its schema (PRAGMA user_version, set
-- at the end of this script). This script makes a new file; an existing file is
-- brought up to date by the program at start, one step per version
-- (ActualizarEsquemaLocal, src/core/arranque.cpp), never by running this script
-- on it again. A change here raises the version at the end and adds its step there.


-- ===================================================================
-- operation and closing tables
-- ===================================================================

-- One row per sale line (cProdCode <> 0), money line (cProdCode = 0), report
-- marker row (cOperTipo 10 / 11) or void mirror row. A transaction is the set
-- of rows sharing cOperCode. AUTOINCREMENT: a cOperID is never reused, even
-- after rows are moved to history (the watermark Configuracion.cOperId relies
-- on that).
CREATE TABLE IF NOT EXISTS Operacion (
    cOperID             INTEGER PRIMARY KEY AUTOINCREMENT,
    cOperCode           INTEGER,
    cUserDesc           TEXT COLLATE NOCASE,
-- Text(8)
    nTarjNumb           TEXT COLLATE NOCASE,
    IdLocal             INTEGER,
    cAlmaCode           TEXT COLLATE NOCASE,
    cProdCode           INTEGER,
    nProdCant           REAL,
    nProdPrecUnit       REAL,
    nDscto              REAL    DEFAULT 0,
    nServicio           REAL    DEFAULT 0,
    cSupervisor         TEXT COLLATE NOCASE,
    dOperFech           TEXT,
    cOperTipo           INTEGER,
    cCajaCodi           TEXT COLLATE NOCASE,
-- Text(2)
    cTurnoCodi          TEXT COLLATE NOCASE,
-- Text(2)
    cDocTipo            TEXT COLLATE NOCASE,
    cDocSerie           TEXT COLLATE NOCASE,
    cDocCodigo          INTEGER,
-- Text(11)
    cRuc                TEXT COLLATE NOCASE,
    nMontoSoles         REAL    DEFAULT 0,
    nMontoDolares       REAL    DEFAULT 0,
    nVueltoDolares      REAL    DEFAULT 0,
-- Text(3)
    cEmisor             TEXT COLLATE NOCASE,
-- 0 normal, 1 voided row or void mirror row
    cOperFlagAnula      INTEGER DEFAULT 0,
    cOperCodeAnula      INTEGER DEFAULT 0,
-- 1 open cash period, 0 closed
    cOperFlagAbierto    INTEGER DEFAULT 1,
-- Text(1): '1' uploaded to the back office, '0' pending
    cFlagSincronizacion TEXT COLLATE NOCASE DEFAULT '0'
);
-- "largest cOperCode plus one" and every lookup of a transaction by its code
CREATE INDEX IF NOT EXISTS ixOperacion_cOperCode ON Operacion (cOperCode);
-- MAX(cDocCodigo) WHERE cDocTipo = '..' (document-number checks)
CREATE INDEX IF NOT EXISTS ixOperacion_DocTipoCodigo ON Operacion (cDocTipo, cDocCodigo);
-- lookup of a document by kind, series and number (reprint, void, uploads)
CREATE INDEX IF NOT EXISTS ixOperacion_Documento ON Operacion (cDocTipo, cDocSerie, cDocCodigo);
-- the latest document of a kind (reprint and void windows)
CREATE INDEX IF NOT EXISTS ixOperacion_DocTipoOper ON Operacion (cDocTipo, cOperCode);
-- open-period reads (cash balancing, void, closing) by flag and kind
CREATE INDEX IF NOT EXISTS ixOperacion_Abierto ON Operacion (cOperFlagAbierto, cOperTipo);
-- reports and purges by date, day lists, history move
CREATE INDEX IF NOT EXISTS ixOperacion_dOperFech ON Operacion (dOperFech);
-- "not cOperCode in (select cOperCodeAnula ...)" and liquidation links
CREATE INDEX IF NOT EXISTS ixOperacion_cOperCodeAnula ON Operacion (cOperCodeAnula);
-- the lines still to upload, by day (the re-sending of a day, the check of the
-- last day); only unsent lines are in it, so marking a line sent only takes
-- its entry out
DROP INDEX IF EXISTS ixOperacion_Sincro;
CREATE INDEX IF NOT EXISTS ixOperacion_PorEnviar ON Operacion (dOperFech) WHERE COALESCE(cFlagSincronizacion, '0') <> '1';

-- One row per parallel operation (O/C, N/C, PADE, PADV, LIQPAD) and per void
-- of one ("ANULACION" row). cOperCode is its own sequence ("largest plus one").
CREATE TABLE IF NOT EXISTS OperacionParalela (
    cOperCode           INTEGER PRIMARY KEY,
    cOperTipo           INTEGER,
    dOperFech           TEXT,
-- Text(8)
    nTarjNumb           TEXT COLLATE NOCASE,
-- 1 soles, 2 dollars
    nMoneda             INTEGER,
    nMontoSoles         REAL,
    nMontoDolares       REAL,
    nEfectivoSoles      REAL,
    nEfectivoDolares    REAL,
    nVueltoSoles        REAL,
    nVueltoDolares      REAL,
    sGlosa              TEXT COLLATE NOCASE,
-- Text(1): '0' voided, '1' live, '2' liquidated
    cEstado             TEXT COLLATE NOCASE,
    cCajaCodi           TEXT COLLATE NOCASE,
-- Text(2)
    cTurnoCodi          TEXT COLLATE NOCASE,
    cUserDesc           TEXT COLLATE NOCASE,
    cOperCodeRela       INTEGER DEFAULT 0,
    cOperCodeAnul       INTEGER DEFAULT 0,
-- Text(2): '10' to '14'
    cDocTipo            TEXT COLLATE NOCASE,
    cDocSerie           TEXT COLLATE NOCASE,
    cDocCodigo          INTEGER,
-- 1 open cash period, 0 closed
    cOperFlagAbierto    INTEGER DEFAULT 1,
-- Text(1): '1' uploaded, '0' pending
    cFlagSincronizacion TEXT COLLATE NOCASE DEFAULT '0'
);
CREATE INDEX IF NOT EXISTS ixOperacionParalela_DocTipoCodigo ON OperacionParalela (cDocTipo, cDocCodigo);
CREATE INDEX IF NOT EXISTS ixOperacionParalela_Documento ON OperacionParalela (cDocTipo, cDocSerie, cDocCodigo);
CREATE INDEX IF NOT EXISTS ixOperacionParalela_Abierto ON OperacionParalela (cOperFlagAbierto, cOperTipo);
CREATE INDEX IF NOT EXISTS ixOperacionParalela_dOperFech ON OperacionParalela (dOperFech);
CREATE INDEX IF NOT EXISTS ixOperacionParalela_Estado ON OperacionParalela (cEstado, cOperTipo);
CREATE INDEX IF NOT EXISTS ixOperacionParalela_cOperCodeRela ON OperacionParalela (cOperCodeRela);
CREATE INDEX IF NOT EXISTS ixOperacionParalela_nTarjNumb ON OperacionParalela (nTarjNumb);

-- Product lines of an O/C or N/C, read by (cOperCode, cProdCode). nItem is
-- left out by every insert and filled by the table (an AutoNumber).
CREATE TABLE IF NOT EXISTS OperacionParalelaProducto (
    cOperCode           INTEGER,
    cAlmaCode           TEXT COLLATE NOCASE,
    cProdCode           INTEGER,
    nProdCant           REAL,
    nProdPrecUnit       REAL,
    nDscto              REAL    DEFAULT 0,
    nServicio           REAL    DEFAULT 0,
    cSupervisor         TEXT COLLATE NOCASE,
    nItem               INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE INDEX IF NOT EXISTS ixOperacionParalelaProducto_Oper ON OperacionParalelaProducto (cOperCode, cProdCode);

-- History tables: exactly the columns of the live tables, in the same order
-- (rows are copied with INSERT ... SELECT *). No key: a copy that is repeated
-- after a failed run must not be refused.
CREATE TABLE IF NOT EXISTS OPERACION_HISTORICO (
    cOperID             INTEGER,
    cOperCode           INTEGER,
    cUserDesc           TEXT COLLATE NOCASE,
    nTarjNumb           TEXT COLLATE NOCASE,
    IdLocal             INTEGER,
    cAlmaCode           TEXT COLLATE NOCASE,
    cProdCode           INTEGER,
    nProdCant           REAL,
    nProdPrecUnit       REAL,
    nDscto              REAL    DEFAULT 0,
    nServicio           REAL    DEFAULT 0,
    cSupervisor         TEXT COLLATE NOCASE,
    dOperFech           TEXT,
    cOperTipo           INTEGER,
    cCajaCodi           TEXT COLLATE NOCASE,
    cTurnoCodi          TEXT COLLATE NOCASE,
    cDocTipo            TEXT COLLATE NOCASE,
    cDocSerie           TEXT COLLATE NOCASE,
    cDocCodigo          INTEGER,
    cRuc                TEXT COLLATE NOCASE,
    nMontoSoles         REAL    DEFAULT 0,
    nMontoDolares       REAL    DEFAULT 0,
    nVueltoDolares      REAL    DEFAULT 0,
    cEmisor             TEXT COLLATE NOCASE,
    cOperFlagAnula      INTEGER DEFAULT 0,
    cOperCodeAnula      INTEGER DEFAULT 0,
    cOperFlagAbierto    INTEGER DEFAULT 1,
    cFlagSincronizacion TEXT COLLATE NOCASE DEFAULT '0'
);
CREATE INDEX IF NOT EXISTS ixOPERACION_HISTORICO_dOperFech ON OPERACION_HISTORICO (dOperFech);
CREATE INDEX IF NOT EXISTS ixOPERACION_HISTORICO_cOperCode ON OPERACION_HISTORICO (cOperCode);
CREATE INDEX IF NOT EXISTS ixOPERACION_HISTORICO_Documento ON OPERACION_HISTORICO (cDocTipo, cDocSerie, cDocCodigo);

CREATE TABLE IF NOT EXISTS OPERACIONPARALELA_HISTORICO (
    cOperCode           INTEGER,
    cOperTipo           INTEGER,
    dOperFech           TEXT,
    nTarjNumb           TEXT COLLATE NOCASE,
    nMoneda             INTEGER,
    nMontoSoles         REAL,
    nMontoDolares       REAL,
    nEfectivoSoles      REAL,
    nEfectivoDolares    REAL,
    nVueltoSoles        REAL,
    nVueltoDolares      REAL,
    sGlosa              TEXT COLLATE NOCASE,
    cEstado             TEXT COLLATE NOCASE,
    cCajaCodi           TEXT COLLATE NOCASE,
    cTurnoCodi          TEXT COLLATE NOCASE,
    cUserDesc           TEXT COLLATE NOCASE,
    cOperCodeRela       INTEGER DEFAULT 0,
    cOperCodeAnul       INTEGER DEFAULT 0,
    cDocTipo            TEXT COLLATE NOCASE,
    cDocSerie           TEXT COLLATE NOCASE,
    cDocCodigo          INTEGER,
    cOperFlagAbierto    INTEGER DEFAULT 1,
    cFlagSincronizacion TEXT COLLATE NOCASE DEFAULT '0'
);
CREATE INDEX IF NOT EXISTS ixOPERACIONPARALELA_HISTORICO_dOperFech ON OPERACIONPARALELA_HISTORICO (dOperFech);
CREATE INDEX IF NOT EXISTS ixOPERACIONPARALELA_HISTORICO_cOperCode ON OPERACIONPARALELA_HISTORICO (cOperCode);
-- the consumption notes of an advance document moved to history (what it has left)
CREATE INDEX IF NOT EXISTS ixOPERACIONPARALELA_HISTORICO_cOperCodeRela ON OPERACIONPARALELA_HISTORICO (cOperCodeRela);

CREATE TABLE IF NOT EXISTS OPERACIONPARALELAPRODUCTOHIST (
    cOperCode           INTEGER,
    cAlmaCode           TEXT COLLATE NOCASE,
    cProdCode           INTEGER,
    nProdCant           REAL,
    nProdPrecUnit       REAL,
    nDscto              REAL    DEFAULT 0,
    nServicio           REAL    DEFAULT 0,
    cSupervisor         TEXT COLLATE NOCASE,
    nItem               INTEGER
);
CREATE INDEX IF NOT EXISTS ixOPERACIONPARALELAPRODUCTOHIST_Oper ON OPERACIONPARALELAPRODUCTOHIST (cOperCode, cProdCode);

-- Document numbering, one row per document kind ('01' to '14'), a row is
-- created by the program on first use (no seed rows).
CREATE TABLE IF NOT EXISTS Config_Documento (
-- Text(2)
    cTipoDoc            TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
    cSerieDoc           TEXT COLLATE NOCASE,
    nDocCodigo          INTEGER DEFAULT 0,
    cOperCode           INTEGER DEFAULT 0,
    cUserDesc           TEXT COLLATE NOCASE,
    dUltAct             TEXT,
    observacion         TEXT COLLATE NOCASE
);

-- One row per printed Z1 report (the snapshot the synchronisation uploads).
-- CodigoRep holds the whole printed code line "Código Rep. Z1: 000123"
-- (hence TEXT, although the value it stands for is a number).
-- The period is the Operacion rows with cOperIdIni < cOperID <= cOperIdFin and
-- the OperacionParalela rows with cOperIdPIni < cOperCode <= cOperIdPFin;
-- nImporApertSol / nImporApertDol are its opening amounts (the reports of a
-- past day print the opening amounts of that day's periods).
CREATE TABLE IF NOT EXISTS CabeceraZ (
    IdZ                 INTEGER NOT NULL,
    Caja                TEXT COLLATE NOCASE NOT NULL,
    CantidadTotal       REAL,
    MontoTotal          REAL,
    Fecha               TEXT,
    RangoTKBOL          TEXT COLLATE NOCASE,
    RangoTKFAC          TEXT COLLATE NOCASE,
    CodigoRep           TEXT COLLATE NOCASE,
    cOperIdIni          INTEGER,
    cOperIdFin          INTEGER,
    cOperIdPIni         INTEGER,
    cOperIdPFin         INTEGER,
-- 0 not uploaded, 1 uploaded
    bFlagSincro         INTEGER DEFAULT 0,
    nImporApertSol      REAL    DEFAULT 0,
    nImporApertDol      REAL    DEFAULT 0,
    PRIMARY KEY (IdZ, Caja)
);
-- MAX(IdZ) is served by the key, report code by date and pending uploads:
CREATE INDEX IF NOT EXISTS ixCabeceraZ_Fecha ON CabeceraZ (Fecha);
CREATE INDEX IF NOT EXISTS ixCabeceraZ_bFlagSincro ON CabeceraZ (bFlagSincro);
-- the periods that reach a given Operacion row (reports of a past day)
CREATE INDEX IF NOT EXISTS ixCabeceraZ_cOperIdFin ON CabeceraZ (cOperIdFin);

-- Product quantities of a CabeceraZ snapshot.
CREATE TABLE IF NOT EXISTS DetalleZ (
    IdZ                 INTEGER NOT NULL,
    Caja                TEXT COLLATE NOCASE NOT NULL,
    nItem               INTEGER NOT NULL,
    CodProd             INTEGER,
    DscProd             TEXT COLLATE NOCASE,
    Cantidad            REAL,
-- 0 not uploaded, 1 uploaded
    bFlagSincro         INTEGER DEFAULT 0,
    PRIMARY KEY (IdZ, Caja, nItem)
);
CREATE INDEX IF NOT EXISTS ixDetalleZ_bFlagSincro ON DetalleZ (bFlagSincro);

-- One row per printed Z (prn 1) or Z1 (prn 2) report.
CREATE TABLE IF NOT EXISTS _Tmp (
    idz                 INTEGER,
    tvd                 REAL,
    fec                 TEXT,
    prn                 INTEGER
);
-- MAX(fec) (date of the last Z at the cash opening)
CREATE INDEX IF NOT EXISTS ix_Tmp_fec ON _Tmp (fec);
CREATE INDEX IF NOT EXISTS ix_Tmp_prn ON _Tmp (prn, fec);

-- Tickets owed: one row per recorded document whose ticket has not been printed
-- yet (written in the recording's transaction, deleted once the print is noted).
-- cOrigen: 'V' a sale of Operacion, 'P' a parallel operation, 'AV'/'AP' the
-- printout of a void of either, 'F' an advance factura or boleta (its rows live on
-- the back office; cOperCode is its ticket's own). cTrabajo and cClaveTrabajo: the
-- work owed (TrabajoPendiente) that holds the ticket back. cClase and sDatos: a
-- ticket kept whole, printed again from the data its recording built it from
-- (JSON); it stays until it printed.
CREATE TABLE IF NOT EXISTS TicketPendiente (
    cOrigen             TEXT NOT NULL,
    cOperCode           INTEGER NOT NULL,
    cDocTipo            TEXT,
    cDocSerie           TEXT,
    cDocCodigo          INTEGER,
    dOperFech           TEXT,
    cTrabajo            TEXT,
    cClaveTrabajo       TEXT,
    cClase              TEXT,
    sDatos              TEXT,
    PRIMARY KEY (cOrigen, cOperCode)
);

-- Work owed after a commit: what a recording still has to do on a server (one row
-- per work, written in the recording's transaction, deleted once the work is done).
CREATE TABLE IF NOT EXISTS TrabajoPendiente (
    cTipo               TEXT NOT NULL,
    cClave              TEXT NOT NULL,
    sDatos              TEXT,
    dCreado             TEXT NOT NULL,
    nIntentos           INTEGER NOT NULL DEFAULT 0,
    sUltimoError        TEXT,
    PRIMARY KEY (cTipo, cClave)
);

-- A change of state (liquidated, voided, live again) of a parallel operation
-- already uploaded, owed to the back office: written by the trigger below in the
-- transaction that changed it, sent by the next synchronisation and removed once
-- the back office holds it.
CREATE TABLE IF NOT EXISTS EstadoParalelaPendiente (
    cOperCode           INTEGER PRIMARY KEY,
    cEstado             TEXT,
    cOperCodeRela       INTEGER,
    cOperCodeAnul       INTEGER,
    dCambio             TEXT
);
CREATE TRIGGER IF NOT EXISTS tgEstadoParalelaPendiente
AFTER UPDATE OF cEstado, cOperCodeRela, cOperCodeAnul ON OperacionParalela
WHEN COALESCE(OLD.cFlagSincronizacion, '0') = '1'
 AND (OLD.cEstado IS NOT NEW.cEstado OR OLD.cOperCodeRela IS NOT NEW.cOperCodeRela
      OR OLD.cOperCodeAnul IS NOT NEW.cOperCodeAnul)
BEGIN
    INSERT OR REPLACE INTO EstadoParalelaPendiente (cOperCode, cEstado, cOperCodeRela, cOperCodeAnul, dCambio)
    VALUES (NEW.cOperCode, NEW.cEstado, NEW.cOperCodeRela, NEW.cOperCodeAnul, datetime('now', 'localtime'));
END;

-- What a work owed found when it was done and the cashier must learn (a document
-- written under another number, a payment on a document voided meanwhile): kept
-- in the transaction that removes the work, deleted once shown.
CREATE TABLE IF NOT EXISTS AvisoTrabajo (
    nAviso              INTEGER PRIMARY KEY AUTOINCREMENT,
    dCreado             TEXT NOT NULL,
    sTexto              TEXT NOT NULL
);

-- A live cash report while it prints: kept whole (its blocks as a JSON array of
-- texts) when it is counted, before its first block goes to the printer, with the
-- blocks handed over so far; removed once its printing ended. cClave: 'X', 'Z',
-- 'X1', 'Z1'.
CREATE TABLE IF NOT EXISTS ReporteEnImpresion (
    cClave              TEXT PRIMARY KEY,
    nImpresora          INTEGER NOT NULL,
    sTrabajo            TEXT,
    sBloques            TEXT NOT NULL,
    nBloque             INTEGER NOT NULL,
    nLineaBloque        INTEGER NOT NULL,
    nEnviados           INTEGER NOT NULL DEFAULT 0,
    dCreado             TEXT
);

-- One row per printer (prn 1 main, 2 alternate), seed rows in seed.sql.
CREATE TABLE IF NOT EXISTS _Tmp1 (
    prn                 INTEGER PRIMARY KEY,
    idct                INTEGER DEFAULT 0,
    maxid               INTEGER DEFAULT 999999,
    idz                 INTEGER DEFAULT 0,
    Imac                REAL    DEFAULT 0,
    nsmr                TEXT COLLATE NOCASE DEFAULT ''
);

-- Lines of each stored "CUADRE CAJA Z1" printout, dCuadreID is "largest plus
-- one", dCuadreLinea runs 1 to 12.
CREATE TABLE IF NOT EXISTS CUADRE_CAJA (
    dCuadreFecha        TEXT NOT NULL,
    dCuadreID           INTEGER NOT NULL,
    dCuadreLinea        INTEGER NOT NULL,
    dCuadreDetalle      TEXT COLLATE NOCASE,
    PRIMARY KEY (dCuadreFecha, dCuadreID, dCuadreLinea)
);
CREATE INDEX IF NOT EXISTS ixCUADRE_CAJA_dCuadreID ON CUADRE_CAJA (dCuadreID);

-- The single synchronisation row (seed row), '1900-01-01' makes the next
-- synchronisation download every master.
CREATE TABLE IF NOT EXISTS Sincronizacion (
    dFechSincro         TEXT
);

-- History of discounted lines, written by the synchronisation. The program
-- itself creates this table at every load of the main window and
-- ignores the "already exists" error, it is created here as well so that a
-- fresh file is complete.
CREATE TABLE IF NOT EXISTS Histdescuentos (
    codhistdescuento    INTEGER PRIMARY KEY AUTOINCREMENT,
    fechahora           TEXT,
-- Text(10)
    serie               TEXT COLLATE NOCASE,
-- Text(20)
    nrodoc              TEXT COLLATE NOCASE,
-- Text(20)
    codiprod            TEXT COLLATE NOCASE,
    descuento           REAL,
-- Text(10)
    anulado             TEXT COLLATE NOCASE
);

-- Redemption tables: nothing in the program writes them, the purge of
-- subsystem 14 deletes their rows by dCanjDate. Other columns as the customer
-- database tables of the same names.
CREATE TABLE IF NOT EXISTS canje_punto (
    cClieCode           INTEGER,
    IdLocal             INTEGER,
    nPuntCant           REAL,
    dCanjDate           TEXT,
    dExtoDate           TEXT
);
CREATE INDEX IF NOT EXISTS ixcanje_punto_dCanjDate ON canje_punto (dCanjDate);

CREATE TABLE IF NOT EXISTS canje_ticket (
    cClieCode           INTEGER,
    IdLocal             INTEGER,
    nTickCant           REAL,
    dCanjDate           TEXT,
    dExtoDate           TEXT
);
CREATE INDEX IF NOT EXISTS ixcanje_ticket_dCanjDate ON canje_ticket (dCanjDate);

-- ===================================================================
-- settings, master and copy tables
-- ===================================================================

-- Exactly one row: the desks settings and cash-day state. Every configuration
-- key  has a TEXT column of the same name (read with
-- "SELECT <key> FROM CONFIGURACION", written with an UPDATE without WHERE),
-- an empty / NULL value sends the reader to the file VARU.cfg.
CREATE TABLE IF NOT EXISTS Configuracion (
-- state columns
-- closing step 0..6, empty counts as 6
    iCierreCaja         INTEGER DEFAULT 0,
-- Text(2): current turn "01", "02", ..., empty while the desk is closed
    cCodiTurno          TEXT COLLATE NOCASE DEFAULT '',
    nImporApertSol      REAL    DEFAULT 0,
    nImporApertDol      REAL    DEFAULT 0,
-- last closed Operacion.cOperID / OperacionParalela.cOperCode (watermarks)
    cOperId             INTEGER,
    cOperIdP            INTEGER,
-- device name of the main printer (prn 1) / alternate printer (prn 2)
    sImpresora          TEXT COLLATE NOCASE DEFAULT '',
    sImpresoraAlterna   TEXT COLLATE NOCASE DEFAULT '',
-- print mode: 0 through the printer object, 1 raw job
    nFlagCortaPapel     INTEGER DEFAULT 0,
    nFlagCortaPapelALT  INTEGER DEFAULT 0,
-- configuration keys, section INICIO
    UserName            TEXT,
    PassWord            TEXT,
    DataBase            TEXT,
    DataServer          TEXT,
    RutaBDCliente       TEXT,
-- configuration keys, section PARAMETROS
    Caja                TEXT,
    Almacen             TEXT,
    PorcServ            TEXT,
    cOpeB               TEXT,
    cOpeF               TEXT,
    SerieBOL            TEXT,
    SerieFAC            TEXT,
    NC                  TEXT,
    OC                  TEXT,
    PADE                TEXT,
    PADV                TEXT,
    LIQ                 TEXT,
    DFlag               TEXT,
    nIGV                TEXT,
    GAVETA              TEXT,
    PRINTER             TEXT,
    PuertoPrinter       TEXT,
-- configuration keys, section SQLServer
    ServidorSQL         TEXT,
    UserSQL             TEXT,
    PwdUserSQL          TEXT,
    BaseDatosSQL        TEXT,
    IdionaSQLServer     TEXT
);

-- Products of the desk, one row per warehouse and product.
CREATE TABLE IF NOT EXISTS Producto (
    cAlmaCode           TEXT COLLATE NOCASE NOT NULL,
    cProdCode           INTEGER NOT NULL,
    sProdDesc           TEXT COLLATE NOCASE,
    sProdDescCrta       TEXT COLLATE NOCASE,
    nProdPrecUnit       REAL    DEFAULT 0,
-- 1 active ("Activo"), 0 inactive
    cProdEstd           INTEGER DEFAULT 1,
-- 1 on sale in the back office, 0 switched off by the synchronisation,
-- inserts leave it out, so new products are on sale until the activation
-- step says otherwise
    nActivo             INTEGER DEFAULT 1,
-- 1 token ("Ficha") product
    cProdFlagFicha      INTEGER DEFAULT 0,
    cProdFichaCant      INTEGER DEFAULT 0,
-- 1 exchange ("Canje") product
    cProdFlagCanje      INTEGER DEFAULT 0,
-- 1 shown "SI"
    cProdFlagControl    INTEGER DEFAULT 0,
-- 0 "NO", 1 "VNTA", other "PTOS"
    cFlagCanje          INTEGER DEFAULT 0,
    nPuntos             INTEGER DEFAULT 0,
-- 0 no service charge, other: the line carries the service percentage
    cFlagServicio       INTEGER DEFAULT 0,
-- 1 subject to detraction
    cFlagDetracc        INTEGER DEFAULT 0,
    vDescProv           TEXT COLLATE NOCASE DEFAULT '',
    cUndSalida          TEXT COLLATE NOCASE DEFAULT '',
    cCodCatalogo        TEXT COLLATE NOCASE DEFAULT '',
    sDescLinea          TEXT COLLATE NOCASE DEFAULT '',
    PRIMARY KEY (cAlmaCode, cProdCode)
);
-- lookups by code in every warehouse, joins with hot keys and sale lines
CREATE INDEX IF NOT EXISTS ixProducto_cProdCode ON Producto (cProdCode);
CREATE INDEX IF NOT EXISTS ixProducto_nActivo ON Producto (nActivo, cProdEstd);
CREATE INDEX IF NOT EXISTS ixProducto_sProdDesc ON Producto (sProdDesc);
CREATE INDEX IF NOT EXISTS ixProducto_cCodCatalogo ON Producto (cCodCatalogo);

-- The 24 hot keys (1..12 the function keys, 13..24 with Shift), the rows exist
-- beforehand (seed rows), the program only updates them.
CREATE TABLE IF NOT EXISTS ConfiguracionTeclado (
    cTeclCode           INTEGER PRIMARY KEY,
    sTeclDesc           TEXT COLLATE NOCASE DEFAULT '',
    sTeclRapd           TEXT COLLATE NOCASE DEFAULT '',
-- Text(1): '1' a product is assigned, '0' free
    cTeclFlagAsig       TEXT COLLATE NOCASE DEFAULT '0',
-- 0 when free
    cProdCode           INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ixConfiguracionTeclado_cProdCode ON ConfiguracionTeclado (cProdCode);

-- Exchange rate of each day: one row per day. The key is the stored date, the
-- unique index on its first ten characters (the day) refuses a second rate
-- for a day even when a time is stored with it.
CREATE TABLE IF NOT EXISTS Tipo_Cambio (
    dTipoCambFech       TEXT NOT NULL PRIMARY KEY,
    nTipoCambMont       REAL
);
CREATE UNIQUE INDEX IF NOT EXISTS uxTipo_Cambio_Dia ON Tipo_Cambio (substr(dTipoCambFech, 1, 10));

-- Header lines of tickets and printouts, printed in cCabeLinea order
-- ("SELECT * ... ORDER BY 1": cCabeLinea must stay the first column).
CREATE TABLE IF NOT EXISTS Cabecera_Impresion (
    cCabeLinea          INTEGER PRIMARY KEY,
    sCabeDescripcion    TEXT COLLATE NOCASE
);

-- Users of the desk. The login is compared without regard to case.
CREATE TABLE IF NOT EXISTS Usuario (
    sUserDesc           TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
-- plain text, compared exactly (case counts) by the program
    sUserPass           TEXT,
    cPerfCode           INTEGER,
    sUserApel           TEXT COLLATE NOCASE,
    sUserName           TEXT COLLATE NOCASE,
-- 1 active, 0 inactive
    cUserActi           INTEGER DEFAULT 1,
-- 1 on the user of the last successful login
    cUserFlag           INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ixUsuario_cUserFlag ON Usuario (cUserFlag);

-- Profiles, read only (seed rows). 1 supervisor.
CREATE TABLE IF NOT EXISTS Perfil (
    cPerfCode           INTEGER PRIMARY KEY,
    sPerfDesc           TEXT COLLATE NOCASE
);

-- Card types of card vouchers, new code = largest plus one, "000" pattern.
CREATE TABLE IF NOT EXISTS tipo_tarjeta (
-- Text(3) (the maintenance window accepts up to 5 characters)
    cod_tar             TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
    descrip             TEXT COLLATE NOCASE
);

-- Local copy of the customer databases loyalty rule, one row (seed row).
CREATE TABLE IF NOT EXISTS Regla_Punto (
    nImpoMaxi           INTEGER,
    nPuntImpo           INTEGER,
    nPuntCant           INTEGER
);

-- Local copy of the back offices customers plus the queue flag of customer
-- data waiting for the customer database. The download inserts rows without
-- cSincroFlag (and without IdLocal): such rows must not count as queued, so
-- the default is 1 (sent).
CREATE TABLE IF NOT EXISTS Cliente (
    cClieCode           INTEGER PRIMARY KEY,
    IdLocal             INTEGER,
    sClieApel           TEXT COLLATE NOCASE,
    sClieName           TEXT COLLATE NOCASE,
    sClieAddr           TEXT COLLATE NOCASE,
    cDepaCode           INTEGER,
    cProvCode           INTEGER,
    cDistCode           INTEGER,
    sDepaDesc           TEXT COLLATE NOCASE,
    sProvDesc           TEXT COLLATE NOCASE,
    sDistDesc           TEXT COLLATE NOCASE,
    sClieTelf           TEXT COLLATE NOCASE,
    sClieMail           TEXT COLLATE NOCASE,
    dNacmDate           TEXT,
    dUltTDate           TEXT,
    cTranCode           INTEGER,
    nPuntCant           REAL    DEFAULT 0,
    nTickCant           REAL    DEFAULT 0,
    sClieRout           TEXT COLLATE NOCASE,
-- 0 queued for the customer database, 1 sent
    cSincroFlag         INTEGER DEFAULT 1
);
CREATE INDEX IF NOT EXISTS ixCliente_cSincroFlag ON Cliente (cSincroFlag, dUltTDate);
CREATE INDEX IF NOT EXISTS ixCliente_sClieApel ON Cliente (sClieApel);

-- Local copy of the back offices loyalty cards. IdLocal and dCaduDate are not
-- written by the download, they are here because the lookup dialogs card
-- list falls back to this table with the customer servers statement, which
-- reads the site and the expiry date.
CREATE TABLE IF NOT EXISTS Tarjeta (
-- Text(8)
    nTarjNumb           TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
    cClieCode           INTEGER,
-- 1 active, 0 inactive
    cTarjActi           INTEGER,
    dEmisDate           TEXT,
    sUserDesc           TEXT COLLATE NOCASE,
    dUltOper            TEXT,
    IdLocal             INTEGER,
    dCaduDate           TEXT
);
CREATE INDEX IF NOT EXISTS ixTarjeta_cClieCode ON Tarjeta (cClieCode);

-- Local copy of the back offices units of measure.
CREATE TABLE IF NOT EXISTS UnidadMedida (
    cUndMedid           TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
    vDscUndMd           TEXT COLLATE NOCASE,
    vDscCrta            TEXT COLLATE NOCASE
);

-- The points each card sale earned, queued for the customer database by the
-- sale's own transaction; the program sends those with cSincroFlag 0 and keeps
-- the row (with the balance its ticket printed) for the reprint.
CREATE TABLE IF NOT EXISTS Acumulacion_Punto (
    cClieCode           INTEGER,
    IdLocal             INTEGER,
    cAcumCode           INTEGER,
-- Text(8)
    nTarjNumb           TEXT COLLATE NOCASE,
    nAcumImpo           REAL,
    nPuntCant           REAL,
    sUserDesc           TEXT COLLATE NOCASE,
    dAcumDate           TEXT,
-- Text(2)
    cDocTipo            TEXT COLLATE NOCASE,
    cDocSerie           TEXT COLLATE NOCASE,
    cDocCodigo          INTEGER,
-- 0 pending, 1 sent, 2 never to be credited (voided before it was sent, or no
-- customer of the points program holds the card at that site)
    cSincroFlag         INTEGER DEFAULT 0,
-- the balance the sale's ticket printed after these points; Null: no points lines
    nSaldoTicket        REAL
);
CREATE INDEX IF NOT EXISTS ixAcumulacion_Punto_cSincroFlag ON Acumulacion_Punto (cSincroFlag);
CREATE INDEX IF NOT EXISTS ixAcumulacion_Punto_Clave ON Acumulacion_Punto (cClieCode, cAcumCode, IdLocal);
CREATE INDEX IF NOT EXISTS ixAcumulacion_Punto_Documento ON Acumulacion_Punto (cDocTipo, cDocSerie, cDocCodigo);

-- The version of this schema (kVersionBaseLocal, src/core/arranque.h).
PRAGMA user_version = 1;

-- TeskPos local database: seed rows.
-- The program inserts none of these rows, a fresh TeskPos.db must hold them.
-- Applied once, right after schema.sql, on an empty file.
-- Loader format: each statement ends with a semicolon at the end of a line,
-- comments only with two dashes at line start.

-- Configuracion: the single settings row. The desk starts closed (empty turn),
-- no closing under way, opening amounts 0, both printers through the printer
-- object (print mode 0) with empty device names (start-up then takes the
-- systems default printer). The watermarks cOperId and cOperIdP stay empty
-- (NULL) until the first cash opening or closing stores them.
-- Every configuration-key column stays NULL, so each key is taken from
-- VARU.cfg on first read and then written into its column.
INSERT INTO Configuracion (iCierreCaja, cCodiTurno, nImporApertSol, nImporApertDol, cOperId, cOperIdP, sImpresora, sImpresoraAlterna, nFlagCortaPapel, nFlagCortaPapelALT)
VALUES (0, '', 0, 0, NULL, NULL, '', '', 0, 0);

-- Sincronizacion: the single row, 1900-01-01 makes the first synchronisation
-- download every master.
INSERT INTO Sincronizacion (dFechSincro) VALUES ('1900-01-01');

-- _Tmp1: one row per printer (1 main, 2 alternate): no correlative issued yet,
-- correlatives wrap after 999999, no Z / Z1 report yet, accumulated total 0,
-- no registered serial.
INSERT INTO _Tmp1 (prn, idct, maxid, idz, Imac, nsmr) VALUES (1, 0, 999999, 0, 0, '');
INSERT INTO _Tmp1 (prn, idct, maxid, idz, Imac, nsmr) VALUES (2, 0, 999999, 0, 0, '');

-- ConfiguracionTeclado: the 24 hot keys, all free. Keys 1 to 12 are F1 to F12,
-- keys 13 to 24 the same keys with Shift.
INSERT INTO ConfiguracionTeclado (cTeclCode, sTeclDesc, sTeclRapd, cTeclFlagAsig, cProdCode) VALUES
(1, 'Producto1', 'F1', '0', 0),
(2, 'Producto2', 'F2', '0', 0),
(3, 'Producto3', 'F3', '0', 0),
(4, 'Producto4', 'F4', '0', 0),
(5, 'Producto5', 'F5', '0', 0),
(6, 'Producto6', 'F6', '0', 0),
(7, 'Producto7', 'F7', '0', 0),
(8, 'Producto8', 'F8', '0', 0),
(9, 'Producto9', 'F9', '0', 0),
(10, 'Producto10', 'F10', '0', 0),
(11, 'Producto11', 'F11', '0', 0),
(12, 'Producto12', 'F12', '0', 0),
(13, 'Producto13', 'SHFT+F1', '0', 0),
(14, 'Producto14', 'SHFT+F2', '0', 0),
(15, 'Producto15', 'SHFT+F3', '0', 0),
(16, 'Producto16', 'SHFT+F4', '0', 0),
(17, 'Producto17', 'SHFT+F5', '0', 0),
(18, 'Producto18', 'SHFT+F6', '0', 0),
(19, 'Producto19', 'SHFT+F7', '0', 0),
(20, 'Producto20', 'SHFT+F8', '0', 0),
(21, 'Producto21', 'SHFT+F9', '0', 0),
(22, 'Producto22', 'SHFT+F10', '0', 0),
(23, 'Producto23', 'SHFT+F11', '0', 0),
(24, 'Producto24', 'SHFT+F12', '0', 0);

-- Regla_Punto: the single loyalty rule row (refreshed from the customer
-- database whenever it is reachable): 1 point for every 10 soles.
INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (99999, 10, 1);

-- Perfil: the profiles. 1 supervisor (the only one that may authorise),
-- 3 does not see the users menu, 2 has no special right.
INSERT INTO Perfil (cPerfCode, sPerfDesc) VALUES (1, 'SUPERVISOR');
INSERT INTO Perfil (cPerfCode, sPerfDesc) VALUES (2, 'CAJERO');
INSERT INTO Perfil (cPerfCode, sPerfDesc) VALUES (3, 'OPERADOR');

-- Usuario: one active supervisor, to log in and to authorise.
INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, sUserApel, sUserName, cUserActi, cUserFlag)
VALUES ('admin', 'admin', 1, 'ADMINISTRADOR', 'SISTEMA', 1, 0);
