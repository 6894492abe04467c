<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="en">
<context>
    <name>AboutWidget</name>
    <message>
        <source>Form</source>
        <translation type="vanished">Form</translation>
    </message>
</context>
<context>
    <name>AccountInfoWidget</name>
    <message>
        <source>The account information could not be fetched. Check the connection and try again.</source>
        <translation>無法取得帳戶資訊，請檢查網路連線後重試。</translation>
    </message>
    <message>
        <source>Form</source>
        <translation type="vanished">Form</translation>
    </message>
</context>
<context>
    <name>AddNNDialog</name>
    <message>
        <source>Dialog</source>
        <translation>添加本地NN檔案</translation>
    </message>
    <message>
        <source>设 备 编 号</source>
        <translation>設 備 編 號</translation>
    </message>
    <message>
        <source>ZIP路径</source>
        <translation>ZIP路徑</translation>
    </message>
    <message>
        <source>提 取 时 间</source>
        <translation>提 取 時 間</translation>
    </message>
    <message>
        <source>频   率</source>
        <translation>頻   率</translation>
    </message>
    <message>
        <source>采集开始时间</source>
        <translation>採集開始時間</translation>
    </message>
    <message>
        <source>患者姓名</source>
        <translation>患者姓名</translation>
    </message>
    <message>
        <source>采集结束时间</source>
        <translation>採集結束時間</translation>
    </message>
    <message>
        <source>患 者 ID</source>
        <translation>患 者 ID</translation>
    </message>
    <message>
        <source>分析开始时间</source>
        <translation>分析開始時間</translation>
    </message>
    <message>
        <source>分析结束时间</source>
        <translation>分析結束時間</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>添加</translation>
    </message>
</context>
<context>
    <name>CPatientListItem</name>
    <message>
        <source>name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>sex</source>
        <translation>性別</translation>
    </message>
    <message>
        <source>birthday</source>
        <translation>出生日期</translation>
    </message>
    <message>
        <source>height(cm)</source>
        <translation>身高</translation>
    </message>
    <message>
        <source>weight(Kg)</source>
        <translation>體重</translation>
    </message>
    <message>
        <source>nation</source>
        <translation>民族</translation>
    </message>
    <message>
        <source>profession</source>
        <translation>職業</translation>
    </message>
    <message>
        <source>groupName</source>
        <translation>分組名稱</translation>
    </message>
    <message>
        <source>noOfSeeADoctor</source>
        <translation>就診號</translation>
    </message>
    <message>
        <source>men</source>
        <translation>男</translation>
    </message>
    <message>
        <source>women</source>
        <translation>女</translation>
    </message>
</context>
<context>
    <name>CPatientListWidget</name>
    <message>
        <source>userList</source>
        <translation>患者列表</translation>
    </message>
    <message>
        <source>close</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>pages:</source>
        <translation>頁數：</translation>
    </message>
    <message>
        <source>skip</source>
        <translation>跳轉</translation>
    </message>
    <message>
        <source>sure</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>deleteGroup</source>
        <translation>刪除分組</translation>
    </message>
    <message>
        <source>httpGetError</source>
        <translation>網路請求失敗</translation>
    </message>
</context>
<context>
    <name>DataManagerModule</name>
    <message>
        <source>Form</source>
        <translation type="vanished">Form</translation>
    </message>
    <message>
        <source>添加ZIP</source>
        <translation>添加ZIP</translation>
    </message>
    <message>
        <source>未连接到设备</source>
        <translation>未連接到設備</translation>
    </message>
    <message>
        <source>&lt;</source>
        <translation>&lt;</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>8</source>
        <translation>8</translation>
    </message>
    <message>
        <source>&gt;</source>
        <translation>&gt;</translation>
    </message>
    <message>
        <source>Please select time in collect start time and end time</source>
        <translation>請選擇採集起訖時間內的時間</translation>
    </message>
    <message>
        <source>Please select time in analysic start time and end time</source>
        <translation>請選擇分析起訖時間內的時間</translation>
    </message>
    <message>
        <source>The recording is busy, please try again when its work has finished</source>
        <translation>該數據正在處理中,請在處理完成後重試</translation>
    </message>
    <message>
        <source>The recording&apos;s files are missing, it cannot be uploaded:</source>
        <translation>該數據的文件缺失,無法上傳:</translation>
    </message>
    <message>
        <source>analysis time must be larger than 3 minutes</source>
        <translation>分析時長必須大於3分鐘</translation>
    </message>
    <message>
        <source>unselectedUser</source>
        <translation>請為資料選擇患者</translation>
    </message>
    <message>
        <source>uploadedecg</source>
        <translation>資料已上傳</translation>
    </message>
    <message>
        <source>Please select data before upload</source>
        <translation>請先選擇要上傳的資料</translation>
    </message>
    <message>
        <source>fetch upload special data</source>
        <translation>取得上傳資料失敗</translation>
    </message>
    <message>
        <source>generate nn failure</source>
        <translation>產生NN檔案失敗</translation>
    </message>
    <message>
        <source>upLoadFail</source>
        <translation type="vanished">上傳失敗</translation>
    </message>
    <message>
        <source>origin data not exist</source>
        <translation>原始資料不存在</translation>
    </message>
    <message>
        <source>The copy of this recording is incomplete, so it cannot be uploaded.</source>
        <translation>此記錄的擷取不完整，不能上傳。</translation>
    </message>
    <message>
        <source>The upload of %1 failed.</source>
        <translation>%1 上傳失敗。</translation>
    </message>
    <message>
        <source>The service answered: %1</source>
        <translation>伺服器答覆：%1</translation>
    </message>
</context>
<context>
    <name>InfoWidget</name>
    <message>
        <source>- - - - - - -</source>
        <translation>- - - - - - -</translation>
    </message>
    <message>
        <source>Form</source>
        <translation type="vanished">Form</translation>
    </message>
</context>
<context>
    <name>LoginDialog</name>
    <message>
        <source>请输入密码</source>
        <translation>請輸入密碼</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Document Location Is Not Allowed On Removable Disk, Please Reset</source>
        <translation>資料儲存位置不能在卸除式磁碟上，請重新設定</translation>
    </message>
    <message>
        <source>Drawing Start Time Must Be Within Range</source>
        <translation>繪圖起始時間必須在資料範圍內</translation>
    </message>
    <message>
        <source>Fail To Load Data, Please Click </source>
        <translation>資料載入失敗，請點擊</translation>
    </message>
    <message>
        <source>HRVReport</source>
        <translation>心率變異性報告</translation>
    </message>
    <message>
        <source>Loading In Progress, Please Wait</source>
        <translation>正在載入，請稍候</translation>
    </message>
    <message>
        <source>Orindel</source>
        <translation>Orindel</translation>
    </message>
    <message>
        <source>Please select at least two data to combine</source>
        <translation>請至少選擇兩筆資料進行合併</translation>
    </message>
    <message>
        <source>Please select common user</source>
        <translation>請選擇同一患者的資料</translation>
    </message>
    <message>
        <source>Please select data before combine</source>
        <translation>請先選擇要合併的資料</translation>
    </message>
    <message>
        <source>Please select data before upload</source>
        <translation type="vanished">請先選擇要上傳的資料</translation>
    </message>
    <message>
        <source>Please select time in analysic start time and end time</source>
        <translation type="vanished">請選擇分析起訖時間內的時間</translation>
    </message>
    <message>
        <source>Please select time in collect start time and end time</source>
        <translation type="vanished">請選擇採集起訖時間內的時間</translation>
    </message>
    <message>
        <source>Plsease select common device data</source>
        <translation>請選擇同一裝置的資料</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重試</translation>
    </message>
    <message>
        <source>The server did not answer in time.</source>
        <translation>伺服器未及時回應。</translation>
    </message>
    <message>
        <source>The server refused the sign-in. Please sign in again.</source>
        <translation>伺服器拒絕了登入，請重新登入。</translation>
    </message>
    <message>
        <source>The server&apos;s reply could not be read.</source>
        <translation>無法讀取伺服器的回覆。</translation>
    </message>
    <message>
        <source>The server&apos;s reply has a status that is not a number.</source>
        <translation>伺服器回覆的狀態不是數字。</translation>
    </message>
    <message>
        <source>The server&apos;s reply has an unexpected value (%1 where %2 was expected).</source>
        <translation>伺服器的回覆含有意外的值（應為%2，實為%1）。</translation>
    </message>
    <message>
        <source>The server&apos;s reply has an unexpected value for &quot;%1&quot; (%2 where %3 was expected).</source>
        <translation>伺服器回覆中「%1」的值不符合預期（應為%3，實為%2）。</translation>
    </message>
    <message>
        <source>The server&apos;s reply has no status.</source>
        <translation>伺服器的回覆缺少狀態。</translation>
    </message>
    <message>
        <source>The server&apos;s reply is not a JSON object.</source>
        <translation>伺服器的回覆不是JSON物件。</translation>
    </message>
    <message>
        <source>The server&apos;s reply is not valid JSON.</source>
        <translation>伺服器的回覆不是有效的JSON。</translation>
    </message>
    <message>
        <source>Visit date is not allowed to be empty</source>
        <translation>就診日期不能為空</translation>
    </message>
    <message>
        <source>YinYangReport</source>
        <translation>陰陽平衡報告</translation>
    </message>
    <message>
        <source>abnormalLoginTryLater</source>
        <translation>登入異常，請稍後再試</translation>
    </message>
    <message>
        <source>about</source>
        <translation>關於</translation>
    </message>
    <message>
        <source>account</source>
        <translation>帳號</translation>
    </message>
    <message>
        <source>accountInfo</source>
        <translation>帳號資訊</translation>
    </message>
    <message>
        <source>accountNoExist</source>
        <translation>帳號不存在</translation>
    </message>
    <message>
        <source>add</source>
        <translation>新增</translation>
    </message>
    <message>
        <source>addLocalNN</source>
        <translation>新增本機NN檔案</translation>
    </message>
    <message>
        <source>admin</source>
        <translation>管理員</translation>
    </message>
    <message>
        <source>affirmPassword</source>
        <translation>確認密碼</translation>
    </message>
    <message>
        <source>analysis time must be larger than 3 minutes</source>
        <translation type="vanished">分析時長必須大於3分鐘</translation>
    </message>
    <message>
        <source>analysisAgain</source>
        <translation type="vanished">重新分析</translation>
    </message>
    <message>
        <source>autoLogin</source>
        <translation>自動登入</translation>
    </message>
    <message>
        <source>autoStart(recommended)</source>
        <translation>開機自動啟動（建議）</translation>
    </message>
    <message>
        <source>autoUpgrade</source>
        <translation> - 自動升級</translation>
    </message>
    <message>
        <source>basic_data</source>
        <translation>基本資料</translation>
    </message>
    <message>
        <source>birthday</source>
        <translation>出生日期</translation>
    </message>
    <message>
        <source>breathStopReport</source>
        <translation>呼吸中止報告</translation>
    </message>
    <message>
        <source>canNotConnectToDevice</source>
        <translation>未偵測到裝置</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>changePawword</source>
        <translation>修改密碼</translation>
    </message>
    <message>
        <source>checkingVersionPleaseWait</source>
        <translation>正在檢查版本，請稍候…</translation>
    </message>
    <message>
        <source>close</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>closeTipSession</source>
        <translation>%1任務正在進行，確定要關閉程式嗎？</translation>
    </message>
    <message>
        <source>combineData</source>
        <translation>資料合併</translation>
    </message>
    <message>
        <source>connectedDevice</source>
        <translation>已連接裝置</translation>
    </message>
    <message>
        <source>dataManager</source>
        <translation>資料管理</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>刪除</translation>
    </message>
    <message>
        <source>delete after selecting data</source>
        <translation>請先選擇要刪除的資料</translation>
    </message>
    <message>
        <source>delete data</source>
        <translation>刪除資料</translation>
    </message>
    <message>
        <source>desktopShowFloatingWindow</source>
        <translation>桌面顯示懸浮視窗</translation>
    </message>
    <message>
        <source>detectionTime</source>
        <translation>檢測時間</translation>
    </message>
    <message>
        <source>diskSpaceNotEnough</source>
        <translation>磁碟空間不足，請更換資料儲存位置</translation>
    </message>
    <message>
        <source>documentPath</source>
        <translation>儲存位置</translation>
    </message>
    <message>
        <source>download</source>
        <translation>下載</translation>
    </message>
    <message>
        <source>downloadAndExtractData</source>
        <translation>下載和資料擷取</translation>
    </message>
    <message>
        <source>downloadingNewPackage</source>
        <translation>正在下載新版本…</translation>
    </message>
    <message>
        <source>drawingStartTime</source>
        <translation>繪圖起始時間</translation>
    </message>
    <message>
        <source>dueIn </source>
        <translation>有效期至：</translation>
    </message>
    <message>
        <source>ecg</source>
        <translation>心電圖</translation>
    </message>
    <message>
        <source>english</source>
        <translation>English</translation>
    </message>
    <message>
        <source>extractData</source>
        <translation>資料擷取</translation>
    </message>
    <message>
        <source>extracting</source>
        <translation type="vanished">正在擷取</translation>
    </message>
    <message>
        <source>female</source>
        <translation>女</translation>
    </message>
    <message>
        <source>fetch upload special data</source>
        <translation type="vanished">取得上傳資料失敗</translation>
    </message>
    <message>
        <source>file location</source>
        <translation>變更位置</translation>
    </message>
    <message>
        <source>findNewVersion</source>
        <translation>發現新版本</translation>
    </message>
    <message>
        <source>generate nn failure</source>
        <translation type="vanished">產生NN檔案失敗</translation>
    </message>
    <message>
        <source>get infomation failed</source>
        <translation>取得資訊失敗</translation>
    </message>
    <message>
        <source>height(cm)</source>
        <translation>身高(cm)</translation>
    </message>
    <message>
        <source>help</source>
        <translation>說明</translation>
    </message>
    <message>
        <source>init</source>
        <translation>初始化</translation>
    </message>
    <message>
        <source>input content can not empty, please input again</source>
        <translation>輸入內容不能為空，請重新輸入</translation>
    </message>
    <message>
        <source>input error of original password, please input again</source>
        <translation>原密碼錯誤，請重新輸入</translation>
    </message>
    <message>
        <source>inputAccount</source>
        <translation>請輸入帳號</translation>
    </message>
    <message>
        <source>inputAccountAndPassword</source>
        <translation>請輸入帳號和密碼</translation>
    </message>
    <message>
        <source>inputPassword</source>
        <translation>請輸入密碼</translation>
    </message>
    <message>
        <source>isCloseApplication</source>
        <translation>確定要關閉程式嗎？</translation>
    </message>
    <message>
        <source>login</source>
        <translation>登入</translation>
    </message>
    <message>
        <source>loginDateInputPassword</source>
        <translation>登入已過期，請輸入密碼</translation>
    </message>
    <message>
        <source>loginTimeout</source>
        <translation>登入逾時，請檢查網路</translation>
    </message>
    <message>
        <source>logining</source>
        <translation>正在登入…</translation>
    </message>
    <message>
        <source>male</source>
        <translation>男</translation>
    </message>
    <message>
        <source>maximize</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>men</source>
        <translation type="vanished">男</translation>
    </message>
    <message>
        <source>minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>modify</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>new password is inconsistent, please input again</source>
        <translation>兩次輸入的新密碼不一致，請重新輸入</translation>
    </message>
    <message>
        <source>new password length error, please reset</source>
        <translation>新密碼長度不符合要求，請重新設定</translation>
    </message>
    <message>
        <source>newPassword</source>
        <translation>新密碼</translation>
    </message>
    <message>
        <source>nn file not exist</source>
        <translation>NN檔案不存在</translation>
    </message>
    <message>
        <source>notice</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>oldPassword</source>
        <translation>原密碼</translation>
    </message>
    <message>
        <source>only combine data in extracted status</source>
        <translation>只能合併已擷取狀態的資料</translation>
    </message>
    <message>
        <source>openAutoUpdate</source>
        <translation>開啟自動更新</translation>
    </message>
    <message>
        <source>origin data not exist</source>
        <translation type="vanished">原始資料不存在</translation>
    </message>
    <message>
        <source>pages:</source>
        <translation>頁數：</translation>
    </message>
    <message>
        <source>password</source>
        <translation>密碼</translation>
    </message>
    <message>
        <source>password change failed. Please try again</source>
        <translation>密碼修改失敗，請重試</translation>
    </message>
    <message>
        <source>passwordError</source>
        <translation>密碼錯誤</translation>
    </message>
    <message>
        <source>please only combine in one hour data</source>
        <translation>只能合併間隔在一小時內的資料</translation>
    </message>
    <message>
        <source>please put bp file under nn file dir</source>
        <translation>請將bp檔案放在NN檔案所在目錄</translation>
    </message>
    <message>
        <source>pleaseInputUserName</source>
        <translation>請輸入姓名</translation>
    </message>
    <message>
        <source>profession</source>
        <translation>職業</translation>
    </message>
    <message>
        <source>quit</source>
        <translation>登出</translation>
    </message>
    <message>
        <source>remainedNum</source>
        <translation>剩餘次數</translation>
    </message>
    <message>
        <source>rememberPassword</source>
        <translation>記住密碼</translation>
    </message>
    <message>
        <source>reportManager</source>
        <translation>報告管理</translation>
    </message>
    <message>
        <source>return</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>rule: 6-20 bits, must be underlined, numeric or letters</source>
        <translation>規則：6-20位，僅限底線、數字或字母</translation>
    </message>
    <message>
        <source>save</source>
        <translation>儲存</translation>
    </message>
    <message>
        <source>saveUnSucess</source>
        <translation>儲存失敗</translation>
    </message>
    <message>
        <source>selectPersonalFolder</source>
        <translation>選擇資料儲存資料夾</translation>
    </message>
    <message>
        <source>selected file not exist</source>
        <translation>所選檔案不存在</translation>
    </message>
    <message>
        <source>setting</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>sex</source>
        <translation>性別</translation>
    </message>
    <message>
        <source>showRPoint</source>
        <translation>顯示R點</translation>
    </message>
    <message>
        <source>simpleChinese</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>skip</source>
        <translation>跳轉</translation>
    </message>
    <message>
        <source>sleepLog</source>
        <translation>睡眠日誌</translation>
    </message>
    <message>
        <source>sleepReport</source>
        <translation>睡眠報告</translation>
    </message>
    <message>
        <source>startAutoUpgrade</source>
        <translation>秒後自動升級</translation>
    </message>
    <message>
        <source>subHealthReport</source>
        <translation>亞健康報告</translation>
    </message>
    <message>
        <source>successful password modification</source>
        <translation>密碼修改成功</translation>
    </message>
    <message>
        <source>sure</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>switchCount</source>
        <translation>切換帳號</translation>
    </message>
    <message>
        <source>totalNum</source>
        <translation>總次數</translation>
    </message>
    <message>
        <source>traditionalChinese</source>
        <translation>繁體中文</translation>
    </message>
    <message>
        <source>unselectedUser</source>
        <translation type="vanished">請為資料選擇患者</translation>
    </message>
    <message>
        <source>upgradeNow</source>
        <translation>立即升級</translation>
    </message>
    <message>
        <source>upload</source>
        <translation>上傳</translation>
    </message>
    <message>
        <source>uploadAgain</source>
        <translation type="vanished">重新上傳</translation>
    </message>
    <message>
        <source>uploadAnalyze</source>
        <translation>上傳分析</translation>
    </message>
    <message>
        <source>uploadAndDownload</source>
        <translation>上傳和下載</translation>
    </message>
    <message>
        <source>uploadAndExtractData</source>
        <translation>上傳和資料擷取</translation>
    </message>
    <message>
        <source>uploadDownloadExtractData</source>
        <translation>上傳、下載和資料擷取</translation>
    </message>
    <message>
        <source>uploadedecg</source>
        <translation type="vanished">資料已上傳</translation>
    </message>
    <message>
        <source>usedNum</source>
        <translation>已用次數</translation>
    </message>
    <message>
        <source>userList</source>
        <translation type="vanished">患者列表</translation>
    </message>
    <message>
        <source>userManager</source>
        <translation>患者管理</translation>
    </message>
    <message>
        <source>version</source>
        <translation>版本：</translation>
    </message>
    <message>
        <source>viewUserAgreement</source>
        <translation>查看使用者協議</translation>
    </message>
    <message>
        <source>weight(Kg)</source>
        <translation>體重(kg)</translation>
    </message>
    <message>
        <source>whether to confirm deletion</source>
        <translation>確定要刪除嗎？</translation>
    </message>
    <message>
        <source>women</source>
        <translation type="vanished">女</translation>
    </message>
    <message>
        <source>Velmora sleep and ECG monitoring service</source>
        <translation>Velmora 睡眠與心電監測服務</translation>
    </message>
    <message>
        <source>aboutSlogan</source>
        <translation>守護每一夜的安眠</translation>
    </message>
    <message>
        <source>aboutCompanyName</source>
        <translation>Velmora 醫療科技</translation>
    </message>
    <message>
        <source>upgradeFailedTip</source>
        <translation>升級失敗，請稍後再試</translation>
    </message>
    <message>
        <source>Document Location Is Not Writable, Please Reset</source>
        <translation>資料儲存位置無法寫入，請重新設定</translation>
    </message>
    <message>
        <source>Setting Not Saved, Please Try Again</source>
        <translation>設定儲存失敗，請重試</translation>
    </message>
    <message>
        <source>Recordings with different sampling rates cannot be combined</source>
        <translation>採樣率不同的資料不能合併</translation>
    </message>
    <message>
        <source>Recordings that overlap or are selected twice cannot be combined</source>
        <translation>時間重疊或重複選擇的資料不能合併</translation>
    </message>
    <message>
        <source>The recording is being uploaded, please try again when the upload has finished</source>
        <translation>該資料正在上傳，請在上傳完成後再試</translation>
    </message>
    <message>
        <source>extracting data can not be deleted</source>
        <translation>正在提取的數據不能刪除</translation>
    </message>
    <message>
        <source>uploading data can not be deleted</source>
        <translation>正在上傳的數據不能刪除</translation>
    </message>
    <message>
        <source>Collect start</source>
        <translation>採集開始</translation>
    </message>
    <message>
        <source>time/duration(h)</source>
        <translation>時間/時長(h)</translation>
    </message>
    <message>
        <source>Time to</source>
        <translation>入睡</translation>
    </message>
    <message>
        <source>sleep(min)</source>
        <translation>時間(min)</translation>
    </message>
    <message>
        <source>sleepAllTime(h)</source>
        <translation>總睡眠時間(h)</translation>
    </message>
    <message>
        <source>Deep</source>
        <translation>深睡</translation>
    </message>
    <message>
        <source>sleep(h)</source>
        <translation>時間(h)</translation>
    </message>
    <message>
        <source>Stable</source>
        <translation>穩定</translation>
    </message>
    <message>
        <source>deep sleep(h)</source>
        <translation>深睡(h)</translation>
    </message>
    <message>
        <source>Shallow</source>
        <translation>淺睡</translation>
    </message>
    <message>
        <source>REMAllTime(h)</source>
        <translation>REM時間(h)</translation>
    </message>
    <message>
        <source>Awaken</source>
        <translation>清醒</translation>
    </message>
    <message>
        <source>time(h)</source>
        <translation>時間(h)</translation>
    </message>
    <message>
        <source>AHI(time/h)</source>
        <translation>AHI(次/h)</translation>
    </message>
    <message>
        <source>score</source>
        <translation>評分</translation>
    </message>
    <message>
        <source>operation</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>collectTime/duration</source>
        <translation>採集開始時間/時長(h)</translation>
    </message>
    <message>
        <source>firstSleepTime(min)</source>
        <translation>入睡時間(min)</translation>
    </message>
    <message>
        <source>deepSleepAllTime(h)</source>
        <translation>深睡時間(h)</translation>
    </message>
    <message>
        <source>resultfulSleepAllTime(h)</source>
        <translation>穩定深睡時間(h)</translation>
    </message>
    <message>
        <source>lightSleepTIME(h)</source>
        <translation>淺睡時間(h)</translation>
    </message>
    <message>
        <source>awakenAllTime(h)</source>
        <translation>清醒時間(h)</translation>
    </message>
    <message>
        <source>Form</source>
        <translation type="vanished">Form</translation>
    </message>
    <message>
        <source>visitDate</source>
        <translation>就診日期</translation>
    </message>
    <message>
        <source>education</source>
        <translation>學歷</translation>
    </message>
    <message>
        <source>medical</source>
        <translation>疾病史</translation>
    </message>
    <message>
        <source>cardiovascular</source>
        <translation>心血管疾病</translation>
    </message>
    <message>
        <source>hypertension</source>
        <translation>高血壓</translation>
    </message>
    <message>
        <source>diabetes</source>
        <translation>糖尿病</translation>
    </message>
    <message>
        <source>depression anxiety</source>
        <translation>抑鬱焦慮</translation>
    </message>
    <message>
        <source>others</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>drugHistory</source>
        <translation>用藥史</translation>
    </message>
    <message>
        <source>long-term medication</source>
        <translation>長期用藥</translation>
    </message>
    <message>
        <source>6 months</source>
        <translation>6個月</translation>
    </message>
    <message>
        <source>1 year</source>
        <translation>1年</translation>
    </message>
    <message>
        <source>3 years</source>
        <translation>3年</translation>
    </message>
    <message>
        <source>more than 5 years</source>
        <translation>5年以上</translation>
    </message>
    <message>
        <source>durg type</source>
        <translation>藥物類型</translation>
    </message>
    <message>
        <source>monitoring questionnaire</source>
        <translation>監測問卷</translation>
    </message>
    <message>
        <source>device operation simplicity</source>
        <translation>設備操作難易</translation>
    </message>
    <message>
        <source>hard</source>
        <translation>困難</translation>
    </message>
    <message>
        <source>ordinary</source>
        <translation>一般</translation>
    </message>
    <message>
        <source>simple</source>
        <translation>簡單</translation>
    </message>
    <message>
        <source>very simple</source>
        <translation>非常簡單</translation>
    </message>
    <message>
        <source>stick feel</source>
        <translation>佩戴感受</translation>
    </message>
    <message>
        <source>very uncomfortable</source>
        <translation>非常不適</translation>
    </message>
    <message>
        <source>uncomfortable</source>
        <translation>不適</translation>
    </message>
    <message>
        <source>no effect</source>
        <translation>無影響</translation>
    </message>
    <message>
        <source>night interference</source>
        <translation>夜間干擾</translation>
    </message>
    <message>
        <source>big</source>
        <translation>大</translation>
    </message>
    <message>
        <source>medium</source>
        <translation>中</translation>
    </message>
    <message>
        <source>small</source>
        <translation>小</translation>
    </message>
    <message>
        <source>no feel</source>
        <translation>無感覺</translation>
    </message>
    <message>
        <source>awaken feel</source>
        <translation>睡眠感受</translation>
    </message>
    <message>
        <source>whole night sleep</source>
        <translation>整夜睡眠</translation>
    </message>
    <message>
        <source>bad</source>
        <translation>差</translation>
    </message>
    <message>
        <source>fine</source>
        <translation>好</translation>
    </message>
    <message>
        <source>begin to sleep</source>
        <translation>入睡情況</translation>
    </message>
    <message>
        <source>hard to sleep</source>
        <translation>入睡困難</translation>
    </message>
    <message>
        <source>dream</source>
        <translation>做夢</translation>
    </message>
    <message>
        <source>whole night</source>
        <translation>整夜</translation>
    </message>
    <message>
        <source>just sleep</source>
        <translation>剛入睡</translation>
    </message>
    <message>
        <source>before awaken</source>
        <translation>醒來前</translation>
    </message>
    <message>
        <source>exist</source>
        <translation>偶爾</translation>
    </message>
    <message>
        <source>nothing</source>
        <translation>無</translation>
    </message>
    <message>
        <source>after awaken</source>
        <translation>醒後感覺</translation>
    </message>
    <message>
        <source>sleepy</source>
        <translation>睏倦</translation>
    </message>
    <message>
        <source>dizziness</source>
        <translation>頭暈</translation>
    </message>
    <message>
        <source>spirited</source>
        <translation>精神飽滿</translation>
    </message>
    <message>
        <source>other advice</source>
        <translation>其他建議</translation>
    </message>
    <message>
        <source>combining data can not be deleted</source>
        <translation>正在合併的數據不能刪除</translation>
    </message>
    <message>
        <source>The recordings could not be combined, nothing was changed</source>
        <translation>資料合併失敗，未做任何改動</translation>
    </message>
    <message>
        <source>The beats could not be saved, the NN-interval file is unchanged</source>
        <translation>R點保存失敗，NN間期檔案未改動</translation>
    </message>
    <message>
        <source>Child accounts cannot be changed</source>
        <translation>子帳號不能修改</translation>
    </message>
    <message>
        <source>Less200Word</source>
        <translation>不超過200字</translation>
    </message>
    <message>
        <source>Members will move to the default group</source>
        <translation>成員將移至預設分組</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>共</translation>
    </message>
    <message>
        <source>addGroup</source>
        <translation>新增分組</translation>
    </message>
    <message>
        <source>addUser</source>
        <translation>新增患者</translation>
    </message>
    <message>
        <source>confirmDelete</source>
        <translation type="vanished">確認刪除</translation>
    </message>
    <message>
        <source>contactWay</source>
        <translation>聯絡方式</translation>
    </message>
    <message>
        <source>defaultGroup</source>
        <translation>預設分組</translation>
    </message>
    <message>
        <source>deleteFailed</source>
        <translation>刪除失敗</translation>
    </message>
    <message>
        <source>deleteGroup</source>
        <translation>刪除分組</translation>
    </message>
    <message>
        <source>deleteUser</source>
        <translation>刪除患者</translation>
    </message>
    <message>
        <source>editUser</source>
        <translation>編輯患者</translation>
    </message>
    <message>
        <source>group</source>
        <translation>分組</translation>
    </message>
    <message>
        <source>groupExits</source>
        <translation>分組已存在</translation>
    </message>
    <message>
        <source>groupMoreThanLimits</source>
        <translation>分組數量已達上限</translation>
    </message>
    <message>
        <source>groupName</source>
        <translation>分組名稱</translation>
    </message>
    <message>
        <source>groupNameEmpty</source>
        <translation>分組名稱不能為空</translation>
    </message>
    <message>
        <source>httpGetError</source>
        <translation>網路請求失敗</translation>
    </message>
    <message>
        <source>illegalInput</source>
        <translation>輸入不合法</translation>
    </message>
    <message>
        <source>moveFailed</source>
        <translation>移動失敗</translation>
    </message>
    <message>
        <source>moveUser</source>
        <translation>移動到</translation>
    </message>
    <message>
        <source>nation</source>
        <translation>民族</translation>
    </message>
    <message>
        <source>nextPage</source>
        <translation>下一頁</translation>
    </message>
    <message>
        <source>noOfSeeADoctor</source>
        <translation>就診號</translation>
    </message>
    <message>
        <source>patientDobEmpty</source>
        <translation>出生日期不能為空</translation>
    </message>
    <message>
        <source>patientHeightEmpty</source>
        <translation>身高不能為空</translation>
    </message>
    <message>
        <source>patientNameEmpty</source>
        <translation>姓名不能為空</translation>
    </message>
    <message>
        <source>patientWeightEmpty</source>
        <translation>體重不能為空</translation>
    </message>
    <message>
        <source>previousPage</source>
        <translation>上一頁</translation>
    </message>
    <message>
        <source>remark</source>
        <translation>備註</translation>
    </message>
    <message>
        <source>rename</source>
        <translation>重新命名</translation>
    </message>
    <message>
        <source>requiredField</source>
        <translation>必填項</translation>
    </message>
    <message>
        <source>stringTooLeng</source>
        <translation>輸入內容過長</translation>
    </message>
    <message>
        <source>pleaseChooseGroup</source>
        <translation>請選擇分組</translation>
    </message>
    <message>
        <source>ApplicationCenterListGrouptNew</source>
        <translation>患者分組</translation>
    </message>
    <message>
        <source>80</source>
        <translation>80</translation>
    </message>
    <message>
        <source>1/8</source>
        <translation>1/8</translation>
    </message>
    <message>
        <source>Enter account</source>
        <translation>請輸入帳號</translation>
    </message>
    <message>
        <source>File not exist</source>
        <translation>檔案不存在</translation>
    </message>
    <message>
        <source>Insufficient download permissions</source>
        <translation>下載權限不足</translation>
    </message>
    <message>
        <source>Open file failed</source>
        <translation>開啟檔案失敗</translation>
    </message>
    <message>
        <source>Please select download report</source>
        <translation>請選擇要下載的報告</translation>
    </message>
    <message>
        <source>ReportDownloaded</source>
        <translation>報告已下載</translation>
    </message>
    <message>
        <source>all account</source>
        <translation>全部帳號</translation>
    </message>
    <message>
        <source>downloadFailed</source>
        <translation>下載失敗</translation>
    </message>
    <message>
        <source>downloadReport</source>
        <translation>下載報告</translation>
    </message>
    <message>
        <source>pleaseSelect</source>
        <translation>請選擇</translation>
    </message>
    <message>
        <source>pleaseSelectCollectStartTime</source>
        <translation>請選擇採集開始時間</translation>
    </message>
    <message>
        <source>refresh</source>
        <translation>重新整理</translation>
    </message>
    <message>
        <source>upLoadFail</source>
        <translation>上傳失敗</translation>
    </message>
    <message>
        <source>uploadOriginalData</source>
        <translation>上傳原始資料</translation>
    </message>
    <message>
        <source>analyzing...</source>
        <translation>分析中...</translation>
    </message>
    <message>
        <source>analyzeComplete</source>
        <translation>分析完成</translation>
    </message>
    <message>
        <source>ReportComplete</source>
        <translation>報告完成</translation>
    </message>
    <message>
        <source>insufReliable</source>
        <translation>可靠性不足</translation>
    </message>
    <message>
        <source>analyzeFail</source>
        <translation>分析失敗</translation>
    </message>
    <message>
        <source>reportFail</source>
        <translation>報告失敗</translation>
    </message>
    <message>
        <source>sleep</source>
        <translation>睡眠</translation>
    </message>
    <message>
        <source>breath</source>
        <translation>呼吸</translation>
    </message>
    <message>
        <source>subHealth</source>
        <translation>亞健康</translation>
    </message>
    <message>
        <source>HRV</source>
        <translation>心率變異</translation>
    </message>
    <message>
        <source>yinYang</source>
        <translation>陰陽</translation>
    </message>
    <message>
        <source>uploadTime</source>
        <translation>上傳時間</translation>
    </message>
    <message>
        <source>startTimeOfCollecting</source>
        <translation>採集開始時間</translation>
    </message>
    <message>
        <source>endTimeOfCollecting</source>
        <translation>採集結束時間</translation>
    </message>
    <message>
        <source>startTimeOfAnalyzing</source>
        <translation>分析開始時間</translation>
    </message>
    <message>
        <source>endTimeOfAnalyzing</source>
        <translation>分析結束時間</translation>
    </message>
    <message>
        <source>duration</source>
        <translation>時長(分)</translation>
    </message>
    <message>
        <source>reportStatus</source>
        <translation>報告狀態</translation>
    </message>
    <message>
        <source>reportType</source>
        <translation>報告類型</translation>
    </message>
    <message>
        <source>alreadyDownloadReport</source>
        <translation>已下載報告</translation>
    </message>
    <message>
        <source>Get device infomation failure</source>
        <translation>取得裝置資訊失敗</translation>
    </message>
    <message>
        <source>Marvolt</source>
        <translation>Marvolt</translation>
    </message>
    <message>
        <source>Please extract data afer selecting device</source>
        <translation>請先選擇裝置再擷取資料</translation>
    </message>
    <message>
        <source>The instrument has no data</source>
        <translation>裝置中沒有資料</translation>
    </message>
    <message>
        <source>are you sure to init the device?</source>
        <translation>確定要初始化裝置嗎？</translation>
    </message>
    <message>
        <source>clean device data success</source>
        <translation>裝置資料清除成功</translation>
    </message>
    <message>
        <source>current dir not exist</source>
        <translation>目前目錄不存在</translation>
    </message>
    <message>
        <source>init device failure, please try later</source>
        <translation>裝置初始化失敗，請稍後再試</translation>
    </message>
    <message>
        <source>select needed device to clean</source>
        <translation>請選擇要清除的裝置</translation>
    </message>
    <message>
        <source>The amount of data on the recorder could not be read; please try again.</source>
        <translation type="vanished">無法讀取記錄儀中的資料量，請重試。</translation>
    </message>
    <message>
        <source>The recorder is busy; try again when its current task has ended.</source>
        <translation>記錄儀正忙，請在目前任務結束後再試。</translation>
    </message>
    <message>
        <source> still holds data that has not been extracted. Initialising will erase it. Continue?</source>
        <translation> 中仍有未提取的資料，初始化將清除這些資料。是否繼續？</translation>
    </message>
    <message>
        <source>The recordings could not all be saved, so the recorder was not erased. Please extract again.</source>
        <translation>未能儲存全部記錄，記錄儀中的資料未被清除，請重新提取。</translation>
    </message>
    <message>
        <source>dateOfBirth</source>
        <translation>出生日期</translation>
    </message>
    <message>
        <source>combine data success</source>
        <translation>合併成功</translation>
    </message>
    <message>
        <source>combined_data</source>
        <translation>已合併</translation>
    </message>
    <message>
        <source>combining data</source>
        <translation>正在合併</translation>
    </message>
    <message>
        <source>extractFailure</source>
        <translation>擷取失敗</translation>
    </message>
    <message>
        <source>extractionComplete</source>
        <translation>擷取完成</translation>
    </message>
    <message>
        <source>uploadComplete</source>
        <translation>上傳完成</translation>
    </message>
    <message>
        <source>uploading</source>
        <translation>正在上傳</translation>
    </message>
    <message>
        <source>deviceNo</source>
        <translation>設備編號</translation>
    </message>
    <message>
        <source>extractTime</source>
        <translation>提取時間</translation>
    </message>
    <message>
        <source>status</source>
        <translation>狀態</translation>
    </message>
    <message>
        <source>user</source>
        <translation>用戶</translation>
    </message>
    <message>
        <source>The recorder does not answer. Please unplug it, plug it in again and retry.</source>
        <translation>記錄儀沒有回應，請拔下後重新插入再試。</translation>
    </message>
    <message>
        <source>The NN-interval file is damaged, its beats cannot be shown</source>
        <translation>NN檔案已損壞，無法顯示其心搏</translation>
    </message>
    <message>
        <source>Confirm deletion: %1?</source>
        <translation>確認刪除：%1？</translation>
    </message>
    <message>
        <source>Confirm deletion: %1</source>
        <translation>確認刪除：%1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a date that can be chosen. Type the date as yyyy-MM-dd.</source>
        <translation>「%1」不是可選的日期。請按 yyyy-MM-dd 格式輸入日期。</translation>
    </message>
    <message>
        <source>captionColon</source>
        <translation>%1：</translation>
    </message>
    <message>
        <source>searchTotal</source>
        <translation>總數量</translation>
    </message>
    <message>
        <source>kindsChosen</source>
        <translation>已選%1項</translation>
    </message>
    <message>
        <source>There is not enough free disk space to copy the recorder&apos;s data: %1 MB are needed, %2 MB are free. Nothing was copied; please free some space or choose another data folder.</source>
        <translation>磁碟空間不足，無法擷取記錄儀的資料：需要 %1 MB，可用 %2 MB。未擷取任何資料；請釋放空間或選擇其他資料夾。</translation>
    </message>
    <message>
        <source>The time could not be read from the service, so the recorder was not initialised and still holds its data. Please try again later.</source>
        <translation>無法從伺服器讀取時間，因此記錄儀未初始化，其資料仍保留。請稍後重試。</translation>
    </message>
    <message>
        <source>The recordings were saved, but the recorder did not confirm its erase. Please initialise it before its next recording.</source>
        <translation>記錄已儲存，但記錄儀未確認清除。請在下次記錄前將其初始化。</translation>
    </message>
    <message>
        <source>The recorder was erased, but its clock could not be set. Please initialise it again before its next recording.</source>
        <translation>記錄儀已清除，但未能設定其時鐘。請在下次記錄前重新初始化。</translation>
    </message>
    <message>
        <source>These files of the deleted recordings could not be removed:</source>
        <translation>已刪除記錄的以下檔案無法移除：</translation>
    </message>
    <message>
        <source>%1 is in the future. The latest date that can be chosen is %2.</source>
        <translation>%1 是未來的日期。最晚可選的日期是 %2。</translation>
    </message>
    <message>
        <source>%1 cannot be chosen. Choose a date from %2 to %3.</source>
        <translation>不能選擇 %1。請選擇 %2 至 %3 之間的日期。</translation>
    </message>
    <message>
        <source>Could not open %1</source>
        <translation>無法開啟 %1</translation>
    </message>
    <message>
        <source>Folder: %1</source>
        <translation>所在資料夾：%1</translation>
    </message>
    <message>
        <source>Open report</source>
        <translation>開啟報告</translation>
    </message>
    <message>
        <source>No report matches the chosen date or name.</source>
        <translation>沒有符合所選日期或姓名的報告。</translation>
    </message>
    <message>
        <source>The name is too long: at most %1 characters.</source>
        <translation>名稱過長：最多 %1 個字元。</translation>
    </message>
</context>
<context>
    <name>SettingWidget</name>
    <message>
        <source>正在迁移数据，请稍候</source>
        <translation>正在遷移資料，請稍候</translation>
    </message>
    <message>
        <source>Form</source>
        <translation type="vanished">Form</translation>
    </message>
</context>
<context>
    <name>datetimeeditwidget</name>
    <message>
        <source>yyyy-MM-dd HH:mm:ss</source>
        <translation>yyyy-MM-dd HH:mm:ss</translation>
    </message>
</context>
</TS>
