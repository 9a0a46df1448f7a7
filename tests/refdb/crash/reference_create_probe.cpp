// The creation of a missing reference table, for the tests that kill it at a chosen system call:
//   reference_create_probe DATA_ROOT matrix        MATNRC6.DBF as the reference matrix editor makes it
//   reference_create_probe DATA_ROOT definitions   VMKBMDESC.DBF as the definitions editor makes it
// Exit status 0 when the table was made (or was there), 1 otherwise. Every message goes to the
// standard error; the default message seam answers it as nobody saw it.

#include "problem/app_globals.h"
#include "problem/reference_tables.h"
#include "refdb/matrix_rebuild.h"

#include <QCoreApplication>

#include <cstring>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    vexo::appGlobals().CVERIKOK = QString::fromLocal8Bit(argv[1]);
    if (std::strcmp(argv[2], "matrix") == 0)
        return vexo::RMAT_CREATE(nullptr) ? 0 : 1;
    if (std::strcmp(argv[2], "definitions") == 0)
        return vexo::CREATEDATAFILE() ? 0 : 1;
    return 2;
}
