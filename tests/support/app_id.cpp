// Tests run as the notepad Kiblet unless a test says otherwise.
namespace kiblet {
extern const int CompiledAppID = 7;
}
