// Tests run as the notepad Kiblet unless their program is built for another one.
#ifndef KIBLET_TEST_APP_ID
#define KIBLET_TEST_APP_ID 7
#endif
namespace kiblet {
extern const int CompiledAppID = KIBLET_TEST_APP_ID;
}
