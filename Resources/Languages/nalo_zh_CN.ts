<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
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
        <translation>无法获取账户信息，请检查网络连接后重试。</translation>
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
        <translation>添加本地NN文件</translation>
    </message>
    <message>
        <source>设 备 编 号</source>
        <translation>设 备 编 号</translation>
    </message>
    <message>
        <source>ZIP路径</source>
        <translation>ZIP路径</translation>
    </message>
    <message>
        <source>提 取 时 间</source>
        <translation>提 取 时 间</translation>
    </message>
    <message>
        <source>频   率</source>
        <translation>频   率</translation>
    </message>
    <message>
        <source>采集开始时间</source>
        <translation>采集开始时间</translation>
    </message>
    <message>
        <source>患者姓名</source>
        <translation>患者姓名</translation>
    </message>
    <message>
        <source>采集结束时间</source>
        <translation>采集结束时间</translation>
    </message>
    <message>
        <source>患 者 ID</source>
        <translation>患 者 ID</translation>
    </message>
    <message>
        <source>分析开始时间</source>
        <translation>分析开始时间</translation>
    </message>
    <message>
        <source>分析结束时间</source>
        <translation>分析结束时间</translation>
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
        <translation>性别</translation>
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
        <translation>体重</translation>
    </message>
    <message>
        <source>nation</source>
        <translation>民族</translation>
    </message>
    <message>
        <source>profession</source>
        <translation>职业</translation>
    </message>
    <message>
        <source>groupName</source>
        <translation>分组名称</translation>
    </message>
    <message>
        <source>noOfSeeADoctor</source>
        <translation>就诊号</translation>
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
        <translation>关闭</translation>
    </message>
    <message>
        <source>pages:</source>
        <translation>页数：</translation>
    </message>
    <message>
        <source>skip</source>
        <translation>跳转</translation>
    </message>
    <message>
        <source>sure</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>deleteGroup</source>
        <translation>删除分组</translation>
    </message>
    <message>
        <source>httpGetError</source>
        <translation>网络请求失败</translation>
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
        <translation>未连接到设备</translation>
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
        <translation>请选择采集起止时间内的时间</translation>
    </message>
    <message>
        <source>Please select time in analysic start time and end time</source>
        <translation>请选择分析起止时间内的时间</translation>
    </message>
    <message>
        <source>The recording is busy, please try again when its work has finished</source>
        <translation>该数据正在处理中,请在处理完成后重试</translation>
    </message>
    <message>
        <source>The recording&apos;s files are missing, it cannot be uploaded:</source>
        <translation>该数据的文件缺失,无法上传:</translation>
    </message>
    <message>
        <source>analysis time must be larger than 3 minutes</source>
        <translation>分析时长必须大于3分钟</translation>
    </message>
    <message>
        <source>unselectedUser</source>
        <translation>请为数据选择患者</translation>
    </message>
    <message>
        <source>uploadedecg</source>
        <translation>数据已上传</translation>
    </message>
    <message>
        <source>Please select data before upload</source>
        <translation>请先选择要上传的数据</translation>
    </message>
    <message>
        <source>fetch upload special data</source>
        <translation>获取上传数据失败</translation>
    </message>
    <message>
        <source>generate nn failure</source>
        <translation>生成NN文件失败</translation>
    </message>
    <message>
        <source>upLoadFail</source>
        <translation type="vanished">上传失败</translation>
    </message>
    <message>
        <source>origin data not exist</source>
        <translation>原始数据不存在</translation>
    </message>
    <message>
        <source>The copy of this recording is incomplete, so it cannot be uploaded.</source>
        <translation>此记录的提取不完整，不能上传。</translation>
    </message>
    <message>
        <source>The upload of %1 failed.</source>
        <translation>%1 上传失败。</translation>
    </message>
    <message>
        <source>The service answered: %1</source>
        <translation>服务器答复：%1</translation>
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
        <translation>请输入密码</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Document Location Is Not Allowed On Removable Disk, Please Reset</source>
        <translation>数据存储位置不能在移动磁盘上，请重新设置</translation>
    </message>
    <message>
        <source>Drawing Start Time Must Be Within Range</source>
        <translation>绘图起始时间必须在数据范围内</translation>
    </message>
    <message>
        <source>Fail To Load Data, Please Click </source>
        <translation>数据加载失败，请点击</translation>
    </message>
    <message>
        <source>HRVReport</source>
        <translation>心率变异性报告</translation>
    </message>
    <message>
        <source>Loading In Progress, Please Wait</source>
        <translation>正在加载，请稍候</translation>
    </message>
    <message>
        <source>Orindel</source>
        <translation>Orindel</translation>
    </message>
    <message>
        <source>Please select at least two data to combine</source>
        <translation>请至少选择两条数据进行合并</translation>
    </message>
    <message>
        <source>Please select common user</source>
        <translation>请选择同一患者的数据</translation>
    </message>
    <message>
        <source>Please select data before combine</source>
        <translation>请先选择要合并的数据</translation>
    </message>
    <message>
        <source>Please select data before upload</source>
        <translation type="vanished">请先选择要上传的数据</translation>
    </message>
    <message>
        <source>Please select time in analysic start time and end time</source>
        <translation type="vanished">请选择分析起止时间内的时间</translation>
    </message>
    <message>
        <source>Please select time in collect start time and end time</source>
        <translation type="vanished">请选择采集起止时间内的时间</translation>
    </message>
    <message>
        <source>Plsease select common device data</source>
        <translation>请选择同一设备的数据</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>The server did not answer in time.</source>
        <translation>服务器未及时响应。</translation>
    </message>
    <message>
        <source>The server refused the sign-in. Please sign in again.</source>
        <translation>服务器拒绝了登录，请重新登录。</translation>
    </message>
    <message>
        <source>The server&apos;s reply could not be read.</source>
        <translation>无法读取服务器的回复。</translation>
    </message>
    <message>
        <source>The server&apos;s reply has a status that is not a number.</source>
        <translation>服务器回复的状态不是数字。</translation>
    </message>
    <message>
        <source>The server&apos;s reply has an unexpected value (%1 where %2 was expected).</source>
        <translation>服务器的回复含有意外的值（应为%2，实为%1）。</translation>
    </message>
    <message>
        <source>The server&apos;s reply has an unexpected value for &quot;%1&quot; (%2 where %3 was expected).</source>
        <translation>服务器回复中“%1”的值不符合预期（应为%3，实为%2）。</translation>
    </message>
    <message>
        <source>The server&apos;s reply has no status.</source>
        <translation>服务器的回复缺少状态。</translation>
    </message>
    <message>
        <source>The server&apos;s reply is not a JSON object.</source>
        <translation>服务器的回复不是JSON对象。</translation>
    </message>
    <message>
        <source>The server&apos;s reply is not valid JSON.</source>
        <translation>服务器的回复不是有效的JSON。</translation>
    </message>
    <message>
        <source>Visit date is not allowed to be empty</source>
        <translation>就诊日期不能为空</translation>
    </message>
    <message>
        <source>YinYangReport</source>
        <translation>阴阳平衡报告</translation>
    </message>
    <message>
        <source>abnormalLoginTryLater</source>
        <translation>登录异常，请稍后再试</translation>
    </message>
    <message>
        <source>about</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>account</source>
        <translation>账号</translation>
    </message>
    <message>
        <source>accountInfo</source>
        <translation>账号信息</translation>
    </message>
    <message>
        <source>accountNoExist</source>
        <translation>账号不存在</translation>
    </message>
    <message>
        <source>add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>addLocalNN</source>
        <translation>添加本地NN文件</translation>
    </message>
    <message>
        <source>admin</source>
        <translation>管理员</translation>
    </message>
    <message>
        <source>affirmPassword</source>
        <translation>确认密码</translation>
    </message>
    <message>
        <source>analysis time must be larger than 3 minutes</source>
        <translation type="vanished">分析时长必须大于3分钟</translation>
    </message>
    <message>
        <source>analysisAgain</source>
        <translation type="vanished">重新分析</translation>
    </message>
    <message>
        <source>autoLogin</source>
        <translation>自动登录</translation>
    </message>
    <message>
        <source>autoStart(recommended)</source>
        <translation>开机自动启动（推荐）</translation>
    </message>
    <message>
        <source>autoUpgrade</source>
        <translation> - 自动升级</translation>
    </message>
    <message>
        <source>basic_data</source>
        <translation>基本资料</translation>
    </message>
    <message>
        <source>birthday</source>
        <translation>出生日期</translation>
    </message>
    <message>
        <source>breathStopReport</source>
        <translation>呼吸暂停报告</translation>
    </message>
    <message>
        <source>canNotConnectToDevice</source>
        <translation>未检测到设备</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>changePawword</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>checkingVersionPleaseWait</source>
        <translation>正在检查版本，请稍候…</translation>
    </message>
    <message>
        <source>close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>closeTipSession</source>
        <translation>%1任务正在进行，确定要关闭程序吗？</translation>
    </message>
    <message>
        <source>combineData</source>
        <translation>数据合并</translation>
    </message>
    <message>
        <source>connectedDevice</source>
        <translation>已连接设备</translation>
    </message>
    <message>
        <source>dataManager</source>
        <translation>数据管理</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>delete after selecting data</source>
        <translation>请先选择要删除的数据</translation>
    </message>
    <message>
        <source>delete data</source>
        <translation>删除数据</translation>
    </message>
    <message>
        <source>desktopShowFloatingWindow</source>
        <translation>桌面显示悬浮窗</translation>
    </message>
    <message>
        <source>detectionTime</source>
        <translation>检测时间</translation>
    </message>
    <message>
        <source>diskSpaceNotEnough</source>
        <translation>磁盘空间不足，请更换数据存储位置</translation>
    </message>
    <message>
        <source>documentPath</source>
        <translation>存储位置</translation>
    </message>
    <message>
        <source>download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>downloadAndExtractData</source>
        <translation>下载和数据提取</translation>
    </message>
    <message>
        <source>downloadingNewPackage</source>
        <translation>正在下载新版本…</translation>
    </message>
    <message>
        <source>drawingStartTime</source>
        <translation>绘图起始时间</translation>
    </message>
    <message>
        <source>dueIn </source>
        <translation>有效期至：</translation>
    </message>
    <message>
        <source>ecg</source>
        <translation>心电图</translation>
    </message>
    <message>
        <source>english</source>
        <translation>English</translation>
    </message>
    <message>
        <source>extractData</source>
        <translation>数据提取</translation>
    </message>
    <message>
        <source>extracting</source>
        <translation type="vanished">正在提取</translation>
    </message>
    <message>
        <source>female</source>
        <translation>女</translation>
    </message>
    <message>
        <source>fetch upload special data</source>
        <translation type="vanished">获取上传数据失败</translation>
    </message>
    <message>
        <source>file location</source>
        <translation>更改位置</translation>
    </message>
    <message>
        <source>findNewVersion</source>
        <translation>发现新版本</translation>
    </message>
    <message>
        <source>generate nn failure</source>
        <translation type="vanished">生成NN文件失败</translation>
    </message>
    <message>
        <source>get infomation failed</source>
        <translation>获取信息失败</translation>
    </message>
    <message>
        <source>height(cm)</source>
        <translation>身高(cm)</translation>
    </message>
    <message>
        <source>help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>init</source>
        <translation>初始化</translation>
    </message>
    <message>
        <source>input content can not empty, please input again</source>
        <translation>输入内容不能为空，请重新输入</translation>
    </message>
    <message>
        <source>input error of original password, please input again</source>
        <translation>原密码错误，请重新输入</translation>
    </message>
    <message>
        <source>inputAccount</source>
        <translation>请输入账号</translation>
    </message>
    <message>
        <source>inputAccountAndPassword</source>
        <translation>请输入账号和密码</translation>
    </message>
    <message>
        <source>inputPassword</source>
        <translation>请输入密码</translation>
    </message>
    <message>
        <source>isCloseApplication</source>
        <translation>确定要关闭程序吗？</translation>
    </message>
    <message>
        <source>login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>loginDateInputPassword</source>
        <translation>登录已过期，请输入密码</translation>
    </message>
    <message>
        <source>loginTimeout</source>
        <translation>登录超时，请检查网络</translation>
    </message>
    <message>
        <source>logining</source>
        <translation>正在登录…</translation>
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
        <translation>两次输入的新密码不一致，请重新输入</translation>
    </message>
    <message>
        <source>new password length error, please reset</source>
        <translation>新密码长度不符合要求，请重新设置</translation>
    </message>
    <message>
        <source>newPassword</source>
        <translation>新密码</translation>
    </message>
    <message>
        <source>nn file not exist</source>
        <translation>NN文件不存在</translation>
    </message>
    <message>
        <source>notice</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>oldPassword</source>
        <translation>原密码</translation>
    </message>
    <message>
        <source>only combine data in extracted status</source>
        <translation>只能合并已提取状态的数据</translation>
    </message>
    <message>
        <source>openAutoUpdate</source>
        <translation>开启自动更新</translation>
    </message>
    <message>
        <source>origin data not exist</source>
        <translation type="vanished">原始数据不存在</translation>
    </message>
    <message>
        <source>pages:</source>
        <translation>页数：</translation>
    </message>
    <message>
        <source>password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>password change failed. Please try again</source>
        <translation>密码修改失败，请重试</translation>
    </message>
    <message>
        <source>passwordError</source>
        <translation>密码错误</translation>
    </message>
    <message>
        <source>please only combine in one hour data</source>
        <translation>只能合并间隔在一小时内的数据</translation>
    </message>
    <message>
        <source>please put bp file under nn file dir</source>
        <translation>请将bp文件放在NN文件所在目录</translation>
    </message>
    <message>
        <source>pleaseInputUserName</source>
        <translation>请输入姓名</translation>
    </message>
    <message>
        <source>profession</source>
        <translation>职业</translation>
    </message>
    <message>
        <source>quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>remainedNum</source>
        <translation>剩余次数</translation>
    </message>
    <message>
        <source>rememberPassword</source>
        <translation>记住密码</translation>
    </message>
    <message>
        <source>reportManager</source>
        <translation>报告管理</translation>
    </message>
    <message>
        <source>return</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>rule: 6-20 bits, must be underlined, numeric or letters</source>
        <translation>规则：6-20位，仅限下划线、数字或字母</translation>
    </message>
    <message>
        <source>save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>saveUnSucess</source>
        <translation>保存失败</translation>
    </message>
    <message>
        <source>selectPersonalFolder</source>
        <translation>选择数据存储文件夹</translation>
    </message>
    <message>
        <source>selected file not exist</source>
        <translation>所选文件不存在</translation>
    </message>
    <message>
        <source>setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>sex</source>
        <translation>性别</translation>
    </message>
    <message>
        <source>showRPoint</source>
        <translation>显示R点</translation>
    </message>
    <message>
        <source>simpleChinese</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>skip</source>
        <translation>跳转</translation>
    </message>
    <message>
        <source>sleepLog</source>
        <translation>睡眠日志</translation>
    </message>
    <message>
        <source>sleepReport</source>
        <translation>睡眠报告</translation>
    </message>
    <message>
        <source>startAutoUpgrade</source>
        <translation>秒后自动升级</translation>
    </message>
    <message>
        <source>subHealthReport</source>
        <translation>亚健康报告</translation>
    </message>
    <message>
        <source>successful password modification</source>
        <translation>密码修改成功</translation>
    </message>
    <message>
        <source>sure</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>switchCount</source>
        <translation>切换账号</translation>
    </message>
    <message>
        <source>totalNum</source>
        <translation>总次数</translation>
    </message>
    <message>
        <source>traditionalChinese</source>
        <translation>繁體中文</translation>
    </message>
    <message>
        <source>unselectedUser</source>
        <translation type="vanished">请为数据选择患者</translation>
    </message>
    <message>
        <source>upgradeNow</source>
        <translation>立即升级</translation>
    </message>
    <message>
        <source>upload</source>
        <translation>上传</translation>
    </message>
    <message>
        <source>uploadAgain</source>
        <translation type="vanished">重新上传</translation>
    </message>
    <message>
        <source>uploadAnalyze</source>
        <translation>上传分析</translation>
    </message>
    <message>
        <source>uploadAndDownload</source>
        <translation>上传和下载</translation>
    </message>
    <message>
        <source>uploadAndExtractData</source>
        <translation>上传和数据提取</translation>
    </message>
    <message>
        <source>uploadDownloadExtractData</source>
        <translation>上传、下载和数据提取</translation>
    </message>
    <message>
        <source>uploadedecg</source>
        <translation type="vanished">数据已上传</translation>
    </message>
    <message>
        <source>usedNum</source>
        <translation>已用次数</translation>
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
        <translation>查看用户协议</translation>
    </message>
    <message>
        <source>weight(Kg)</source>
        <translation>体重(kg)</translation>
    </message>
    <message>
        <source>whether to confirm deletion</source>
        <translation>确定要删除吗？</translation>
    </message>
    <message>
        <source>women</source>
        <translation type="vanished">女</translation>
    </message>
    <message>
        <source>Velmora sleep and ECG monitoring service</source>
        <translation>Velmora 睡眠与心电监测服务</translation>
    </message>
    <message>
        <source>aboutSlogan</source>
        <translation>守护每一夜的安眠</translation>
    </message>
    <message>
        <source>aboutCompanyName</source>
        <translation>Velmora 医疗科技</translation>
    </message>
    <message>
        <source>upgradeFailedTip</source>
        <translation>升级失败，请稍后再试</translation>
    </message>
    <message>
        <source>Document Location Is Not Writable, Please Reset</source>
        <translation>数据存储位置不可写入，请重新设置</translation>
    </message>
    <message>
        <source>Setting Not Saved, Please Try Again</source>
        <translation>设置保存失败，请重试</translation>
    </message>
    <message>
        <source>Recordings with different sampling rates cannot be combined</source>
        <translation>采样率不同的数据不能合并</translation>
    </message>
    <message>
        <source>Recordings that overlap or are selected twice cannot be combined</source>
        <translation>时间重叠或重复选择的数据不能合并</translation>
    </message>
    <message>
        <source>The recording is being uploaded, please try again when the upload has finished</source>
        <translation>该数据正在上传，请在上传完成后再试</translation>
    </message>
    <message>
        <source>extracting data can not be deleted</source>
        <translation>正在提取的数据不能删除</translation>
    </message>
    <message>
        <source>uploading data can not be deleted</source>
        <translation>正在上传的数据不能删除</translation>
    </message>
    <message>
        <source>Collect start</source>
        <translation>采集开始</translation>
    </message>
    <message>
        <source>time/duration(h)</source>
        <translation>时间/时长(h)</translation>
    </message>
    <message>
        <source>Time to</source>
        <translation>入睡</translation>
    </message>
    <message>
        <source>sleep(min)</source>
        <translation>时间(min)</translation>
    </message>
    <message>
        <source>sleepAllTime(h)</source>
        <translation>总睡眠时间(h)</translation>
    </message>
    <message>
        <source>Deep</source>
        <translation>深睡</translation>
    </message>
    <message>
        <source>sleep(h)</source>
        <translation>时间(h)</translation>
    </message>
    <message>
        <source>Stable</source>
        <translation>稳定</translation>
    </message>
    <message>
        <source>deep sleep(h)</source>
        <translation>深睡(h)</translation>
    </message>
    <message>
        <source>Shallow</source>
        <translation>浅睡</translation>
    </message>
    <message>
        <source>REMAllTime(h)</source>
        <translation>REM时间(h)</translation>
    </message>
    <message>
        <source>Awaken</source>
        <translation>清醒</translation>
    </message>
    <message>
        <source>time(h)</source>
        <translation>时间(h)</translation>
    </message>
    <message>
        <source>AHI(time/h)</source>
        <translation>AHI(次/h)</translation>
    </message>
    <message>
        <source>score</source>
        <translation>评分</translation>
    </message>
    <message>
        <source>operation</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>collectTime/duration</source>
        <translation>采集开始时间/时长(h)</translation>
    </message>
    <message>
        <source>firstSleepTime(min)</source>
        <translation>入睡时间(min)</translation>
    </message>
    <message>
        <source>deepSleepAllTime(h)</source>
        <translation>深睡时间(h)</translation>
    </message>
    <message>
        <source>resultfulSleepAllTime(h)</source>
        <translation>稳定深睡时间(h)</translation>
    </message>
    <message>
        <source>lightSleepTIME(h)</source>
        <translation>浅睡时间(h)</translation>
    </message>
    <message>
        <source>awakenAllTime(h)</source>
        <translation>清醒时间(h)</translation>
    </message>
    <message>
        <source>Form</source>
        <translation type="vanished">Form</translation>
    </message>
    <message>
        <source>visitDate</source>
        <translation>就诊日期</translation>
    </message>
    <message>
        <source>education</source>
        <translation>学历</translation>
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
        <translation>高血压</translation>
    </message>
    <message>
        <source>diabetes</source>
        <translation>糖尿病</translation>
    </message>
    <message>
        <source>depression anxiety</source>
        <translation>抑郁焦虑</translation>
    </message>
    <message>
        <source>others</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>drugHistory</source>
        <translation>用药史</translation>
    </message>
    <message>
        <source>long-term medication</source>
        <translation>长期用药</translation>
    </message>
    <message>
        <source>6 months</source>
        <translation>6个月</translation>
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
        <translation>药物类型</translation>
    </message>
    <message>
        <source>monitoring questionnaire</source>
        <translation>监测问卷</translation>
    </message>
    <message>
        <source>device operation simplicity</source>
        <translation>设备操作难易</translation>
    </message>
    <message>
        <source>hard</source>
        <translation>困难</translation>
    </message>
    <message>
        <source>ordinary</source>
        <translation>一般</translation>
    </message>
    <message>
        <source>simple</source>
        <translation>简单</translation>
    </message>
    <message>
        <source>very simple</source>
        <translation>非常简单</translation>
    </message>
    <message>
        <source>stick feel</source>
        <translation>佩戴感受</translation>
    </message>
    <message>
        <source>very uncomfortable</source>
        <translation>非常不适</translation>
    </message>
    <message>
        <source>uncomfortable</source>
        <translation>不适</translation>
    </message>
    <message>
        <source>no effect</source>
        <translation>无影响</translation>
    </message>
    <message>
        <source>night interference</source>
        <translation>夜间干扰</translation>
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
        <translation>无感觉</translation>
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
        <translation>入睡情况</translation>
    </message>
    <message>
        <source>hard to sleep</source>
        <translation>入睡困难</translation>
    </message>
    <message>
        <source>dream</source>
        <translation>做梦</translation>
    </message>
    <message>
        <source>whole night</source>
        <translation>整夜</translation>
    </message>
    <message>
        <source>just sleep</source>
        <translation>刚入睡</translation>
    </message>
    <message>
        <source>before awaken</source>
        <translation>醒来前</translation>
    </message>
    <message>
        <source>exist</source>
        <translation>偶尔</translation>
    </message>
    <message>
        <source>nothing</source>
        <translation>无</translation>
    </message>
    <message>
        <source>after awaken</source>
        <translation>醒后感觉</translation>
    </message>
    <message>
        <source>sleepy</source>
        <translation>困倦</translation>
    </message>
    <message>
        <source>dizziness</source>
        <translation>头晕</translation>
    </message>
    <message>
        <source>spirited</source>
        <translation>精神饱满</translation>
    </message>
    <message>
        <source>other advice</source>
        <translation>其他建议</translation>
    </message>
    <message>
        <source>combining data can not be deleted</source>
        <translation>正在合并的数据不能删除</translation>
    </message>
    <message>
        <source>The recordings could not be combined, nothing was changed</source>
        <translation>数据合并失败，未做任何改动</translation>
    </message>
    <message>
        <source>The beats could not be saved, the NN-interval file is unchanged</source>
        <translation>R点保存失败，NN间期文件未改动</translation>
    </message>
    <message>
        <source>Child accounts cannot be changed</source>
        <translation>子账号不能修改</translation>
    </message>
    <message>
        <source>Less200Word</source>
        <translation>不超过200字</translation>
    </message>
    <message>
        <source>Members will move to the default group</source>
        <translation>成员将移至默认分组</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>共</translation>
    </message>
    <message>
        <source>addGroup</source>
        <translation>新建分组</translation>
    </message>
    <message>
        <source>addUser</source>
        <translation>添加患者</translation>
    </message>
    <message>
        <source>confirmDelete</source>
        <translation type="vanished">确认删除</translation>
    </message>
    <message>
        <source>contactWay</source>
        <translation>联系方式</translation>
    </message>
    <message>
        <source>defaultGroup</source>
        <translation>默认分组</translation>
    </message>
    <message>
        <source>deleteFailed</source>
        <translation>删除失败</translation>
    </message>
    <message>
        <source>deleteGroup</source>
        <translation>删除分组</translation>
    </message>
    <message>
        <source>deleteUser</source>
        <translation>删除患者</translation>
    </message>
    <message>
        <source>editUser</source>
        <translation>编辑患者</translation>
    </message>
    <message>
        <source>group</source>
        <translation>分组</translation>
    </message>
    <message>
        <source>groupExits</source>
        <translation>分组已存在</translation>
    </message>
    <message>
        <source>groupMoreThanLimits</source>
        <translation>分组数量已达上限</translation>
    </message>
    <message>
        <source>groupName</source>
        <translation>分组名称</translation>
    </message>
    <message>
        <source>groupNameEmpty</source>
        <translation>分组名称不能为空</translation>
    </message>
    <message>
        <source>httpGetError</source>
        <translation>网络请求失败</translation>
    </message>
    <message>
        <source>illegalInput</source>
        <translation>输入不合法</translation>
    </message>
    <message>
        <source>moveFailed</source>
        <translation>移动失败</translation>
    </message>
    <message>
        <source>moveUser</source>
        <translation>移动到</translation>
    </message>
    <message>
        <source>nation</source>
        <translation>民族</translation>
    </message>
    <message>
        <source>nextPage</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>noOfSeeADoctor</source>
        <translation>就诊号</translation>
    </message>
    <message>
        <source>patientDobEmpty</source>
        <translation>出生日期不能为空</translation>
    </message>
    <message>
        <source>patientHeightEmpty</source>
        <translation>身高不能为空</translation>
    </message>
    <message>
        <source>patientNameEmpty</source>
        <translation>姓名不能为空</translation>
    </message>
    <message>
        <source>patientWeightEmpty</source>
        <translation>体重不能为空</translation>
    </message>
    <message>
        <source>previousPage</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>rename</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>requiredField</source>
        <translation>必填项</translation>
    </message>
    <message>
        <source>stringTooLeng</source>
        <translation>输入内容过长</translation>
    </message>
    <message>
        <source>pleaseChooseGroup</source>
        <translation>请选择分组</translation>
    </message>
    <message>
        <source>ApplicationCenterListGrouptNew</source>
        <translation>患者分组</translation>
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
        <translation>请输入账号</translation>
    </message>
    <message>
        <source>File not exist</source>
        <translation>文件不存在</translation>
    </message>
    <message>
        <source>Insufficient download permissions</source>
        <translation>下载权限不足</translation>
    </message>
    <message>
        <source>Open file failed</source>
        <translation>打开文件失败</translation>
    </message>
    <message>
        <source>Please select download report</source>
        <translation>请选择要下载的报告</translation>
    </message>
    <message>
        <source>ReportDownloaded</source>
        <translation>报告已下载</translation>
    </message>
    <message>
        <source>all account</source>
        <translation>全部账号</translation>
    </message>
    <message>
        <source>downloadFailed</source>
        <translation>下载失败</translation>
    </message>
    <message>
        <source>downloadReport</source>
        <translation>下载报告</translation>
    </message>
    <message>
        <source>pleaseSelect</source>
        <translation>请选择</translation>
    </message>
    <message>
        <source>pleaseSelectCollectStartTime</source>
        <translation>请选择采集开始时间</translation>
    </message>
    <message>
        <source>refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>upLoadFail</source>
        <translation>上传失败</translation>
    </message>
    <message>
        <source>uploadOriginalData</source>
        <translation>上传原始数据</translation>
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
        <translation>报告完成</translation>
    </message>
    <message>
        <source>insufReliable</source>
        <translation>可靠性不足</translation>
    </message>
    <message>
        <source>analyzeFail</source>
        <translation>分析失败</translation>
    </message>
    <message>
        <source>reportFail</source>
        <translation>报告失败</translation>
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
        <translation>亚健康</translation>
    </message>
    <message>
        <source>HRV</source>
        <translation>心率变异</translation>
    </message>
    <message>
        <source>yinYang</source>
        <translation>阴阳</translation>
    </message>
    <message>
        <source>uploadTime</source>
        <translation>上传时间</translation>
    </message>
    <message>
        <source>startTimeOfCollecting</source>
        <translation>采集开始时间</translation>
    </message>
    <message>
        <source>endTimeOfCollecting</source>
        <translation>采集结束时间</translation>
    </message>
    <message>
        <source>startTimeOfAnalyzing</source>
        <translation>分析开始时间</translation>
    </message>
    <message>
        <source>endTimeOfAnalyzing</source>
        <translation>分析结束时间</translation>
    </message>
    <message>
        <source>duration</source>
        <translation>时长(分)</translation>
    </message>
    <message>
        <source>reportStatus</source>
        <translation>报告状态</translation>
    </message>
    <message>
        <source>reportType</source>
        <translation>报告类型</translation>
    </message>
    <message>
        <source>alreadyDownloadReport</source>
        <translation>已下载报告</translation>
    </message>
    <message>
        <source>Get device infomation failure</source>
        <translation>获取设备信息失败</translation>
    </message>
    <message>
        <source>Marvolt</source>
        <translation>Marvolt</translation>
    </message>
    <message>
        <source>Please extract data afer selecting device</source>
        <translation>请先选择设备再提取数据</translation>
    </message>
    <message>
        <source>The instrument has no data</source>
        <translation>设备中没有数据</translation>
    </message>
    <message>
        <source>are you sure to init the device?</source>
        <translation>确定要初始化设备吗？</translation>
    </message>
    <message>
        <source>clean device data success</source>
        <translation>设备数据清除成功</translation>
    </message>
    <message>
        <source>current dir not exist</source>
        <translation>当前目录不存在</translation>
    </message>
    <message>
        <source>init device failure, please try later</source>
        <translation>设备初始化失败，请稍后再试</translation>
    </message>
    <message>
        <source>select needed device to clean</source>
        <translation>请选择要清除的设备</translation>
    </message>
    <message>
        <source>The amount of data on the recorder could not be read; please try again.</source>
        <translation type="vanished">无法读取记录仪中的数据量，请重试。</translation>
    </message>
    <message>
        <source>The recorder is busy; try again when its current task has ended.</source>
        <translation>记录仪正忙，请在当前任务结束后再试。</translation>
    </message>
    <message>
        <source> still holds data that has not been extracted. Initialising will erase it. Continue?</source>
        <translation> 中仍有未提取的数据，初始化将清除这些数据。是否继续？</translation>
    </message>
    <message>
        <source>The recordings could not all be saved, so the recorder was not erased. Please extract again.</source>
        <translation>未能保存全部记录，记录仪中的数据未被清除，请重新提取。</translation>
    </message>
    <message>
        <source>dateOfBirth</source>
        <translation>出生日期</translation>
    </message>
    <message>
        <source>combine data success</source>
        <translation>合并成功</translation>
    </message>
    <message>
        <source>combined_data</source>
        <translation>已合并</translation>
    </message>
    <message>
        <source>combining data</source>
        <translation>正在合并</translation>
    </message>
    <message>
        <source>extractFailure</source>
        <translation>提取失败</translation>
    </message>
    <message>
        <source>extractionComplete</source>
        <translation>提取完成</translation>
    </message>
    <message>
        <source>uploadComplete</source>
        <translation>上传完成</translation>
    </message>
    <message>
        <source>uploading</source>
        <translation>正在上传</translation>
    </message>
    <message>
        <source>deviceNo</source>
        <translation>设备编号</translation>
    </message>
    <message>
        <source>extractTime</source>
        <translation>提取时间</translation>
    </message>
    <message>
        <source>status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>user</source>
        <translation>用户</translation>
    </message>
    <message>
        <source>The recorder does not answer. Please unplug it, plug it in again and retry.</source>
        <translation>记录仪没有应答，请拔下后重新插入再试。</translation>
    </message>
    <message>
        <source>The NN-interval file is damaged, its beats cannot be shown</source>
        <translation>NN文件已损坏，无法显示其心搏</translation>
    </message>
    <message>
        <source>Confirm deletion: %1?</source>
        <translation>确认删除：%1？</translation>
    </message>
    <message>
        <source>Confirm deletion: %1</source>
        <translation>确认删除：%1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a date that can be chosen. Type the date as yyyy-MM-dd.</source>
        <translation>“%1”不是可选的日期。请按 yyyy-MM-dd 格式输入日期。</translation>
    </message>
    <message>
        <source>captionColon</source>
        <translation>%1：</translation>
    </message>
    <message>
        <source>searchTotal</source>
        <translation>总数量</translation>
    </message>
    <message>
        <source>kindsChosen</source>
        <translation>已选%1项</translation>
    </message>
    <message>
        <source>There is not enough free disk space to copy the recorder&apos;s data: %1 MB are needed, %2 MB are free. Nothing was copied; please free some space or choose another data folder.</source>
        <translation>磁盘空间不足，无法提取记录仪的数据：需要 %1 MB，可用 %2 MB。未提取任何数据；请释放空间或选择其他数据文件夹。</translation>
    </message>
    <message>
        <source>The time could not be read from the service, so the recorder was not initialised and still holds its data. Please try again later.</source>
        <translation>无法从服务器读取时间，因此记录仪未初始化，其数据仍保留。请稍后重试。</translation>
    </message>
    <message>
        <source>The recordings were saved, but the recorder did not confirm its erase. Please initialise it before its next recording.</source>
        <translation>记录已保存，但记录仪未确认清除。请在下次记录前将其初始化。</translation>
    </message>
    <message>
        <source>The recorder was erased, but its clock could not be set. Please initialise it again before its next recording.</source>
        <translation>记录仪已清除，但未能设置其时钟。请在下次记录前重新初始化。</translation>
    </message>
    <message>
        <source>These files of the deleted recordings could not be removed:</source>
        <translation>已删除记录的以下文件无法移除：</translation>
    </message>
    <message>
        <source>%1 is in the future. The latest date that can be chosen is %2.</source>
        <translation>%1 是将来的日期。最晚可选的日期是 %2。</translation>
    </message>
    <message>
        <source>%1 cannot be chosen. Choose a date from %2 to %3.</source>
        <translation>不能选择 %1。请选择 %2 至 %3 之间的日期。</translation>
    </message>
    <message>
        <source>Could not open %1</source>
        <translation>无法打开 %1</translation>
    </message>
    <message>
        <source>Folder: %1</source>
        <translation>所在文件夹：%1</translation>
    </message>
    <message>
        <source>Open report</source>
        <translation>打开报告</translation>
    </message>
    <message>
        <source>No report matches the chosen date or name.</source>
        <translation>没有符合所选日期或姓名的报告。</translation>
    </message>
    <message>
        <source>The name is too long: at most %1 characters.</source>
        <translation>名称过长：最多 %1 个字符。</translation>
    </message>
</context>
<context>
    <name>SettingWidget</name>
    <message>
        <source>正在迁移数据，请稍候</source>
        <translation>正在迁移数据，请稍候</translation>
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
