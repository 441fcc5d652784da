// The Kiblet this executable runs, fixed when it is built.
namespace kiblet {
extern const int CompiledAppID = KIBLET_APP_ID;
}
