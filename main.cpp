#include "CommonFun/Startup.h"
#include "DB/UsersInfoDB.h"

int main(int argc, char *argv[])
{
    // The upgrade prompt and the login dialog are handed in here as well; without them the
    // program runs its event loop until it is ended.
    Startup::Hooks hooks;
    hooks.closeDatabase = []() { UsersInfoDB::closeDataBase(); };
    return Startup::run(argc, argv, hooks);
}
