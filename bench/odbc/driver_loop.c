/* The driver alone: fetches every row of the table "big" in blocks of 256, with the columns bound as an ODBC table binds
   them (a whole number and a date in the driver's structures, the other columns as text), and sums the prices.
   usage: driver_loop SOURCE USER PASSWORD */
#include <sql.h>
#include <sqlext.h>
#include <stdio.h>
#include <stdlib.h>

/* The text sizes include the terminating null, so a name holds at most 80 bytes; a longer one is
   cut with SQL_SUCCESS_WITH_INFO, which check lets pass. */
enum { kRows = 256, kText = 81, kNumber = 64 };

/* The diagnostics come from the statement handle, so this serves only calls on a statement; main
   tests the connection apart. */
static void check(SQLRETURN result, SQLHSTMT statement, const char* what) {
    if (SQL_SUCCEEDED(result) || result == SQL_NO_DATA) return;
    SQLCHAR state[6] = "", message[512] = "";
    SQLGetDiagRec(SQL_HANDLE_STMT, statement, 1, state, NULL, message, sizeof(message), NULL);
    fprintf(stderr, "%s: %s %s\n", what, state, message);
    exit(1);
}

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    SQLHENV environment;
    SQLHDBC connection;
    SQLHSTMT statement = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment);
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
    SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
    if (!SQL_SUCCEEDED(SQLConnect(connection, (SQLCHAR*)argv[1], SQL_NTS, (SQLCHAR*)argv[2], SQL_NTS,
                                  (SQLCHAR*)argv[3], SQL_NTS))) {
        fprintf(stderr, "no connection\n");
        return 1;
    }
    SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement);
    check(SQLExecDirect(statement, (SQLCHAR*)"SELECT * FROM \"big\"", SQL_NTS), statement, "execute");
    /* Binding is by column: element i of each array belongs to row i of the block, and the driver
       steps through the text arrays by the length given to SQLBindCol, 81 or 64 bytes. */
    static SQLBIGINT number[kRows];
    static char name[kRows][kText], price[kRows][kNumber];
    static SQL_DATE_STRUCT day[kRows];
    static SQLLEN lengths[4][kRows];
    SQLULEN fetched = 0;
    check(SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)(SQLULEN)kRows, 0), statement, "rows");
    /* The driver writes the count on a fetch: 600 rows arrive as 256, 256 and 88, so the loop must
       not assume full blocks. */
    check(SQLSetStmtAttr(statement, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0), statement, "count");
    check(SQLBindCol(statement, 1, SQL_C_SBIGINT, number, sizeof(number[0]), lengths[0]), statement, "bind");
    check(SQLBindCol(statement, 2, SQL_C_CHAR, name, kText, lengths[1]), statement, "bind");
    check(SQLBindCol(statement, 3, SQL_C_CHAR, price, kNumber, lengths[2]), statement, "bind");
    check(SQLBindCol(statement, 4, SQL_C_TYPE_DATE, day, sizeof(day[0]), lengths[3]), statement, "bind");
    long long rows = 0, cents = 0;
    for (;;) {
        const SQLRETURN result = SQLFetchScroll(statement, SQL_FETCH_NEXT, 0);
        /* The end must be tested here, because check accepts SQL_NO_DATA too and the loop would
           never finish. */
        if (result == SQL_NO_DATA) break;
        check(result, statement, "fetch");
        for (SQLULEN i = 0; i < fetched; ++i) {
            char* point = NULL;
            /* Whole cents avoid rounding: "12.34" gives 12 and stops at ".34", so 1200 + 34 = 1234
               is added; a price without a point adds just its whole part times 100. */
            const long long whole = strtoll(price[i], &point, 10);
            cents += whole * 100 + (*point == '.' ? strtoll(point + 1, NULL, 10) : 0);
        }
        rows += (long long)fetched;
    }
    printf("%lld %lld.%02lld\n", rows, cents / 100, cents % 100);
    return 0;
}
